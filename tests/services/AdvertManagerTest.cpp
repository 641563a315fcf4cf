// The advertisement stand-in: every video and interstitial plays for a few
// seconds of game time and then ends as the simulation says; without network
// it fails at once; a receiver hears each result once, and a gone or replaced
// one hears nothing.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "data/Settings.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "services/AdvertManager.h"

namespace {

// Keeps every result in order of arrival, so a test can check how often it was told as well as
// what. Being a component, it can be destroyed with its game object while an advertisement is
// still playing.
struct VideoReceiver : engine::Component, AD_VideoInterface {
  std::vector<RewardedVideoCloseType> heard;
  void AD_VideoResult(RewardedVideoCloseType type) override { heard.push_back(type); }
};

struct InterstitialReceiver : engine::Component, AD_InterstitialInterface {
  std::vector<bool> heard;
  void AD_InterstitialResult(bool result) override { heard.push_back(result); }
};

// A ready scene with one manager and one receiver of each kind. The raw pointers refer to
// components in the engine's scene, so they are good only while the engine lives and the object
// has not been destroyed.
struct AdScene {
  engine::Engine engine;
  AdvertManager* ads = nullptr;
  VideoReceiver* video = nullptr;
  InterstitialReceiver* interstitial = nullptr;

  // The network state is set before the manager exists, so it never sees the real one. The closing
  // frame lets the new components start before a test uses them.
  explicit AdScene(engine::NetworkReachability reach = engine::NetworkReachability::ViaLocalAreaNetwork) {
    engine::Device::OverrideReachability(reach);
    auto& scene = engine.GetScene();
    ads = scene.CreateObject("AdvertManager")->AddComponent<AdvertManager>();
    video = scene.CreateObject("Video")->AddComponent<VideoReceiver>();
    interstitial = scene.CreateObject("Interstitial")->AddComponent<InterstitialReceiver>();
    engine.Frame();
  }
  // The override is process-wide and would otherwise carry over into later tests.
  ~AdScene() { engine::Device::OverrideReachability(std::nullopt); }
};

TEST(AdvertManagerTest, EachSimulationEndsBothKindsAfterThePlayingTime) {
  struct Case {
    AdvertManager::Simulation simulation;
    RewardedVideoCloseType video;
    bool interstitial;
  } cases[] = {
      {AdvertManager::Simulation::watched, RewardedVideoCloseType::complete, true},
      // An interstitial closed early still counts as shown.
      {AdvertManager::Simulation::skipped, RewardedVideoCloseType::close, true},
      {AdvertManager::Simulation::failed, RewardedVideoCloseType::load_fail, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AdvertManager::SimulationName(c.simulation));
    AdScene s;
    s.ads->simulation_ = c.simulation;
    EXPECT_TRUE(s.ads->ShowADVideo(s.video));
    EXPECT_TRUE(s.ads->ShowInterstitial(AD_Interstitial_Type::Module, s.interstitial));
    // The two kinds do not exclude each other: the interstitial was accepted while the video was
    // playing.
    EXPECT_TRUE(s.ads->IsAdWatching());
    // Stops 0.1 seconds short of the end; the next 0.2 seconds carry the clock 0.1 past it. The
    // results therefore have to arrive in that narrow window.
    s.engine.RunFor(AdvertManager::kPlaySeconds - 0.1);
    EXPECT_TRUE(s.video->heard.empty()) << "still playing";
    EXPECT_TRUE(s.interstitial->heard.empty());
    EXPECT_TRUE(s.ads->IsPlaying());
    s.engine.RunFor(0.2);
    EXPECT_EQ(s.video->heard, std::vector<RewardedVideoCloseType>{c.video});
    EXPECT_EQ(s.interstitial->heard, std::vector<bool>{c.interstitial});
    EXPECT_FALSE(s.ads->IsAdWatching());
    EXPECT_FALSE(s.ads->IsPlaying());
    // Runs on well past the end to catch a second report of the same result.
    s.engine.RunFor(10);
    EXPECT_EQ(s.video->heard.size(), 1u) << "once";
    EXPECT_EQ(s.interstitial->heard.size(), 1u);
  }
}

TEST(AdvertManagerTest, WithoutNetworkBothFailAtOnce) {
  AdScene s(engine::NetworkReachability::NotReachable);
  EXPECT_FALSE(s.ads->ShowADVideo(s.video));
  EXPECT_FALSE(s.ads->ShowInterstitial(AD_Interstitial_Type::Module, s.interstitial));
  // No frame has run since the calls, so the receivers were told from inside them.
  EXPECT_EQ(s.video->heard, std::vector<RewardedVideoCloseType>{RewardedVideoCloseType::load_fail});
  EXPECT_EQ(s.interstitial->heard, std::vector<bool>{false});
  EXPECT_FALSE(s.ads->IsPlaying());
}

TEST(AdvertManagerTest, ASecondInterstitialWhileOnePlaysIsRefusedAndHearsNothing) {
  AdScene s;
  auto* other = s.engine.GetScene().CreateObject("Other")->AddComponent<InterstitialReceiver>();
  ASSERT_TRUE(s.ads->ShowInterstitial(AD_Interstitial_Type::Module, s.interstitial));
  s.engine.RunFor(1);
  EXPECT_FALSE(s.ads->ShowInterstitial(AD_Interstitial_Type::Module, other));
  // Together with the second already played, this goes one second past the end of the first
  // interstitial.
  s.engine.RunFor(AdvertManager::kPlaySeconds);
  EXPECT_EQ(s.interstitial->heard, std::vector<bool>{true});
  // A refusal shows in the return value alone, unlike a missing network, where the receiver is
  // also told false.
  EXPECT_TRUE(other->heard.empty());
  // Once it has answered, the next one plays.
  EXPECT_TRUE(s.ads->ShowInterstitial(AD_Interstitial_Type::Module, other));
  s.engine.RunFor(AdvertManager::kPlaySeconds + 0.1);
  EXPECT_EQ(other->heard, std::vector<bool>{true});
}

TEST(AdvertManagerTest, AReplacedOrGoneReceiverHearsNothing) {
  AdScene s;
  auto* later = s.engine.GetScene().CreateObject("Later")->AddComponent<VideoReceiver>();
  s.ads->ShowADVideo(s.video);
  s.engine.RunFor(1);
  s.ads->ShowADVideo(later);  // the new request plays from its own start
  // Now kPlaySeconds + 0.5 have passed since the first video began, but only kPlaySeconds - 0.5
  // since the second. If the first one's end could finish the new request, the later receiver
  // would already have heard something.
  s.engine.RunFor(AdvertManager::kPlaySeconds - 0.5);
  EXPECT_TRUE(later->heard.empty());
  s.engine.RunFor(1);
  EXPECT_TRUE(s.video->heard.empty());
  EXPECT_EQ(later->heard, std::vector<RewardedVideoCloseType>{RewardedVideoCloseType::complete});

  s.ads->ShowInterstitial(AD_Interstitial_Type::Module, s.interstitial);
  // The receiver goes away while its interstitial is still playing, so the end arrives with nobody
  // to tell.
  s.engine.GetScene().Destroy(&s.interstitial->gameObject());
  s.engine.RunFor(AdvertManager::kPlaySeconds + 0.5);  // the answer finds nobody, and nothing breaks
  EXPECT_FALSE(s.ads->IsAdWatching());
}

TEST(AdvertManagerTest, ClosingAVideoEndsItAtOnceWithClose) {
  AdScene s;
  s.ads->ShowADVideo(s.video);
  EXPECT_TRUE(s.ads->CloseADVideo(AD_Video_Type::Reward_Gold));
  // Told during the closing call, without a frame. The result is close, although the default
  // simulation would have ended in complete, as the test above shows.
  EXPECT_EQ(s.video->heard, std::vector<RewardedVideoCloseType>{RewardedVideoCloseType::close});
  s.engine.RunFor(AdvertManager::kPlaySeconds + 1);
  EXPECT_EQ(s.video->heard.size(), 1u) << "the playing time's end finds nobody";
}

TEST(AdvertManagerTest, TheSimulationComesFromTheSettingAndOnlyKnownNamesTakeEffect) {
  for (const char* name : {"watched", "skipped", "failed"}) {
    SCOPED_TRACE(name);
    AdScene s;
    ASSERT_TRUE(s.ads->SetSimulation(name));
    EXPECT_STREQ(AdvertManager::SimulationName(s.ads->simulation_), name);
    // Names are matched with their case, so the capital W makes this one unknown.
    EXPECT_FALSE(s.ads->SetSimulation("Watched"));
    EXPECT_STREQ(AdvertManager::SimulationName(s.ads->simulation_), name) << "a bad name changes nothing";
  }
  Settings settings;
  settings.ad_simulation = "failed";
  // Installed before the scene is built, because the manager takes up the setting while it is
  // being created or started.
  Settings::Install(settings);
  {
    AdScene s;
    EXPECT_EQ(s.ads->simulation_, AdvertManager::Simulation::failed);
  }
  // Settings are shared by the process too; the defaults go back in so that later tests do not
  // inherit "failed".
  Settings::Install(Settings{});
}

}  // namespace
