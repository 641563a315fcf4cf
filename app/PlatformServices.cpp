/*
 * Creates the house ads and the desktop notifications, each on its own scene object, from the
 * settings and the run's choice, and adds a "house_ad" entry to the driver's state. The
 * notifications belong to a host component that installs them when opened and removes them when
 * destroyed. The driver's entry looks the ads up at each call and is null without an engine or an
 * ads object.
 */
#include "app/PlatformServices.h"

#include <cstdlib>
#include <memory>

#include "app/DriverState.h"
#include "data/Settings.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/DesktopNotifications.h"
#include "platform/HouseAds.h"

namespace {

// Keeps the desktop notifications for as long as the scene lives; its end
// waits for the commands of the last schedule (made when the game quits).
class NotificationsHost : public engine::Component {
 public:
  void Open(platform::DesktopNotifications::Options options) {
    notifications_ = std::make_unique<platform::DesktopNotifications>(std::move(options));
    platform::LocalNotifications::Install(notifications_.get());
  }
  // This body runs before the member is freed, so the service is uninstalled while its object
  // still exists.
  ~NotificationsHost() override { platform::LocalNotifications::Uninstall(notifications_.get()); }

 private:
  std::unique_ptr<platform::DesktopNotifications> notifications_;
};

platform::HouseAdsConfig AdsConfig(const Settings& s, uint64_t seed) {
  platform::HouseAdsConfig config;
  config.fill_rate = s.AdFillRate();
  config.load_seconds = s.ad_load_seconds;
  config.countdown_seconds = s.ad_countdown_seconds;
  config.close_after_seconds = s.ad_close_after_seconds;
  config.interstitial_seconds = s.ad_interstitial_seconds;
  config.failure = s.ad_failure;
  const std::string viewer = s.AdViewer();
  // Any value other than "watched" or "skipped" leaves the ad to the player.
  config.viewer = viewer == "watched"   ? platform::HouseAdsConfig::Viewer::Watches
                  : viewer == "skipped" ? platform::HouseAdsConfig::Viewer::Skips
                                        : platform::HouseAdsConfig::Viewer::Player;
  // Apart from the game's generator, so ads never change what a seed replays.
  config.seed = seed ^ 0x9E3779B97F4A7C15ull;
  return config;
}

}  // namespace

void AddPlatformServices(engine::Scene& scene, const PlatformChoice& choice) {
  const Settings& settings = Settings::Get();
  auto* ads = scene.CreateObject("HouseAds")->AddComponent<platform::HouseAds>();
  ads->Configure(AdsConfig(settings, choice.seed));

  platform::DesktopNotifications::Options options;
  const char* path = std::getenv("PATH");
  // getenv gives null for an unset variable, and a string must not be made from null.
  options.search_path = path ? path : "";
  options.schedule_file = settings.NotificationScheduleFile();
  engine::Engine* engine = &engine::Engine::Current();
  // Asks the engine's device clock at each call instead of storing a time. The engine must outlive
  // the notifications.
  options.now = [engine] { return engine->GetClocks().DeviceNow(); };
  const bool runs =
      platform::DesktopNotifications::UserManagerRuns(options.search_path, std::getenv("XDG_RUNTIME_DIR"));
  // "systemd" turns the timers on whatever the window and `runs` say. "auto" needs both a window
  // and a running user manager, and any other value leaves the timers off.
  options.timers =
      settings.notification_timers == "systemd" || (settings.notification_timers == "auto" && choice.window && runs);
  if (settings.notification_timers == "file")
    options.reason = "user timers are off (notification_timers)";
  else if (!choice.window && settings.notification_timers == "auto")
    options.reason = "a headless run sets no user timers";
  scene.CreateObject("LocalNotifications")->AddComponent<NotificationsHost>()->Open(std::move(options));

  DriverState::Add("house_ad", [] {
    auto* engine = engine::Engine::CurrentOrNull();
    auto* house = engine ? engine->GetScene().FindObjectOfType<platform::HouseAds>(true) : nullptr;
    if (!house) return nlohmann::json(nullptr);
    return nlohmann::json{{"showing", house->Showing()},
                          {"seconds_left", house->SecondsLeft()},
                          {"close_allowed", house->CloseAllowed()},
                          {"interstitial_showing", house->InterstitialShowing()},
                          {"picture", house->LoadedPicture()},
                          {"video_loaded", house->RewardedVideo().IsLoaded()},
                          {"video_loads", house->VideoLoads()}};
  });
}
