#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Random.h"
#include "platform/AdService.h"

namespace engine {
class Button;
class GameObject;
class Text;
class UiImage;
}  // namespace engine

namespace platform {

// How the house network behaves; every outcome a real network has can be set.
struct HouseAdsConfig {
  double fill_rate = 1;             // chance that a load finds an ad, 0 to 1
  double load_seconds = 1;          // game time a load takes
  double countdown_seconds = 15;    // a rewarded video pays when this has run out
  double close_after_seconds = 5;   // the close button appears after this
  // An interstitial shows its picture full screen for this long, counting
  // down, and closes itself; 0 closes it at once.
  double interstitial_seconds = 0;
  // What a load that finds nothing reports: "no_fill", "network_error",
  // "internal_error" or "invalid_request".
  std::string failure = "no_fill";
  // Who closes a rewarded video: the player (Player), or nobody, and it
  // closes itself once it has paid (Watches) or as soon as it may (Skips).
  enum class Viewer { Player, Watches, Skips };
  Viewer viewer = Viewer::Player;
  // The promotional pictures, by resource path; one is picked per load.
  std::vector<std::string> pictures = {"Ads/house_ad_1", "Ads/house_ad_2", "Ads/house_ad_3"};
  uint64_t seed = 1;
};

// The message a load failure of this kind reports ("No fill", ...); the kind
// itself for an unknown one.
std::string HouseAdFailureMessage(const std::string& kind);
bool IsHouseAdFailure(const std::string& kind);

// The desktop's advertising service: a network of our own promotional
// pictures. No outside network is contacted. A load "finds" a picture after
// the latency at the fill rate; a rewarded video shows it full screen with a
// countdown ring, a close button once allowed, and pays only when the
// countdown has run out; an interstitial shows its picture for its seconds
// (interstitial_seconds) and closes itself. Everything runs on
// game time, with its own random generator, so a seeded run replays exactly.
// Put it on a scene object before the game's ad manager; it installs itself
// as the current service while it lives.
class HouseAds : public engine::Component, public AdService {
 public:
  HouseAds();
  ~HouseAds() override;

  void Configure(HouseAdsConfig config);
  const HouseAdsConfig& Config() const { return config_; }

  void Initialize(std::function<void(const std::string& status)> done) override;
  RewardedVideoAd& RewardedVideo() override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unit) override;
  // While the video shows: the back key closes it when its close is there, and does nothing before.
  bool TakeBackKey() override;

  // The rewarded video on screen.
  bool Showing() const;
  // An interstitial's picture on screen.
  bool InterstitialShowing() const { return interstitial_showing_; }
  // Seconds until it pays (0 once it has).
  double SecondsLeft() const;
  bool CloseAllowed() const;
  // The player's close button (what a click on it does).
  void PressClose();
  // The picture of the last load that found one.
  const std::string& LoadedPicture() const { return picture_; }
  // What the network was asked for: how many loads of the rewarded video and
  // of interstitials, and the last request of each.
  int VideoLoads() const { return video_loads_; }
  int InterstitialLoads() const { return interstitial_loads_; }
  const AdRequest& LastVideoRequest() const { return last_video_; }
  const AdRequest& LastInterstitialRequest() const { return last_interstitial_; }

  // Loads and closes of the interstitials go through here.
  uint64_t Later(std::function<void()> call, double seconds);
  void Drop(uint64_t call);
  // True at the fill rate; the picture it found in `picture`.
  bool Fill(std::string& picture);
  // An interstitial's picture over everything, counting down `seconds`,
  // until EndInterstitial.
  void ShowInterstitial(const std::string& picture, double seconds);
  void EndInterstitial();
  void CountLoad(const AdRequest& request, bool video);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  class Video;
  void BuildOverlay();
  void Open();
  void Close();
  void Refresh();
  void ShowSeconds(double left);

  HouseAdsConfig config_;
  engine::Random random_;
  std::unique_ptr<Video> video_;
  std::string picture_;
  int video_loads_ = 0;
  int interstitial_loads_ = 0;
  AdRequest last_video_;
  AdRequest last_interstitial_;

  // The overlay while a rewarded video shows.
  bool showing_ = false;
  bool rewarded_ = false;
  double elapsed_ = 0;
  int shown_seconds_ = -1;
  engine::GameObject* overlay_ = nullptr;
  engine::UiImage* picture_image_ = nullptr;
  engine::GameObject* countdown_ = nullptr;
  engine::Text* seconds_text_ = nullptr;
  engine::Button* close_ = nullptr;
  bool interstitial_showing_ = false;
  double interstitial_left_ = 0;
};

}  // namespace platform
