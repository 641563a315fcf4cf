// Rewarded videos and interstitials through the ad manager's slots over the
// desktop's house-ads network: each receiver hears its result once, replaced
// or served receivers hear nothing more, loads rotate over the units and are
// retried with their delays.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/Settings.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"
#include "services/AdvertManager.h"
#include "services/SampleAdsManager.h"
#include "tests/support/HouseAdsScene.h"

namespace {

using Close = RewardedVideoCloseType;

// Keeps the results in order of arrival, so comparing the whole list catches a second or a wrong
// result as well as a missing one.
struct VideoReceiver : engine::Component, AD_VideoInterface {
  std::vector<Close> heard;
  void AD_VideoResult(Close type) override { heard.push_back(type); }
};

struct InterstitialReceiver : engine::Component, AD_InterstitialInterface {
  std::vector<bool> heard;
  void AD_InterstitialResult(bool result) override { heard.push_back(result); }
};

// A scene with the house ads, the manager and its receivers, with the first loads already
// requested. The device overrides are global, so the constructor sets the network as reachable and
// the destructor takes both overrides back; otherwise one test's setting would leak into the next.
struct AdScene {
  engine::Engine engine;
  platform::HouseAds* house = nullptr;
  AdvertManager* ads = nullptr;
  VideoReceiver* video = nullptr;
  VideoReceiver* other = nullptr;
  InterstitialReceiver* interstitial = nullptr;

  explicit AdScene(platform::HouseAdsConfig config = test_ads::Quick()) {
    engine::Device::OverrideReachability(engine::NetworkReachability::ViaLocalAreaNetwork);
    auto& scene = engine.GetScene();
    // The house network is added before the manager's LoadAd(), whose requests it has to answer.
    house = test_ads::Add(scene, config);
    ads = scene.CreateObject("AdvertManager")->AddComponent<AdvertManager>();
    video = scene.CreateObject("Video")->AddComponent<VideoReceiver>();
    other = scene.CreateObject("Other")->AddComponent<VideoReceiver>();
    interstitial = scene.CreateObject("Interstitial")->AddComponent<InterstitialReceiver>();
    ads->LoadAd();
    // One frame lets loads that take no time finish, so a test may start with an ad loaded or with
    // a first failure behind it.
    engine.Frame();
  }
  ~AdScene() {
    engine::Device::OverrideReachability(std::nullopt);
    engine::Device::OverrideDevelopmentBuild(std::nullopt);
  }
  void Run(double seconds) { engine.RunFor(seconds); }
};

// Quick timings with another load time and fill rate: at 0 loads fail, at 1 they succeed.
platform::HouseAdsConfig With(double load_seconds, double fill_rate) {
  platform::HouseAdsConfig config = test_ads::Quick();
  config.load_seconds = load_seconds;
  config.fill_rate = fill_rate;
  return config;
}

TEST(AdvertManagerTest, EachWayAVideoEndsReachesItsReceiverOnce) {
  // The play steps take their times from the default config although the scenes run on Quick(), so
  // Quick() must leave the countdown and the close time as they are.
  const platform::HouseAdsConfig defaults;
  struct Case {
    const char* name;
    platform::HouseAdsConfig config;
    double wait;                         // game time before the show
    std::function<void(AdScene&)> play;  // after ShowADVideo(video)
    // What each receiver must have heard by the end, in order; an empty list means it hears
    // nothing.
    std::vector<Close> video, other;
  };
  const Case cases[] = {
      {"watched to the end, then closed",
       test_ads::Quick(),
       0,
       [&](AdScene& s) {
         EXPECT_TRUE(s.house->Showing());
         // Stops 0.2 s before the countdown ends; the next 0.3 s go 0.1 s past it.
         s.Run(defaults.countdown_seconds - 0.2);
         EXPECT_TRUE(s.video->heard.empty()) << "nothing before the countdown has run out";
         EXPECT_TRUE(s.house->CloseAllowed());
         s.Run(0.3);
         // The reward comes when the countdown runs out, while the video is still on screen.
         // Closing it afterwards must not add a close to the list.
         EXPECT_EQ(s.video->heard, std::vector<Close>{Close::complete});
         EXPECT_TRUE(s.ads->CloseADVideo(AD_Video_Type::Battery_Charge));  // nobody waits: nothing happens
         s.house->PressClose();
         s.Run(1);
       },
       {Close::complete},
       {}},
      {"closed as soon as the close appears",
       test_ads::Quick(),
       0,
       [&](AdScene& s) {
         s.Run(defaults.close_after_seconds - 0.2);
         EXPECT_FALSE(s.house->CloseAllowed());
         s.house->PressClose();  // not there yet: nothing happens
         EXPECT_TRUE(s.house->Showing());
         s.Run(0.3);
         s.house->PressClose();
         EXPECT_FALSE(s.house->Showing());
         // A whole countdown more: a video closed early must not bring its reward later.
         s.Run(defaults.countdown_seconds);
       },
       {Close::close},
       {}},
      {"a fresh request after 10 s that fails",
       With(12, 0),
       10.5,
       [](AdScene& s) { s.Run(12.1); },
       {Close::load_fail},
       {}},
      {"nothing loaded yet", With(5, 1), 0, [](AdScene& s) { s.Run(10); }, {Close::requesting}, {}},
      {"a second show replaces the waiting receiver",
       test_ads::Quick(),
       0,
       [&](AdScene& s) {
         // The second show is answered with requesting at once, yet it takes the first receiver's
         // place. The video still runs to its end, and the first receiver's list has to stay
         // empty.
         s.ads->ShowADVideo(s.other);  // the video on screen is no longer loaded
         s.Run(defaults.countdown_seconds + 0.1);
         s.house->PressClose();
         s.Run(1);
       },
       {},
       {Close::requesting}},
      {"the game closes the video",
       test_ads::Quick(),
       0,
       [&](AdScene& s) {
         // The receiver hears close from this call, while the house video itself stays up until
         // PressClose().
         s.ads->CloseADVideo(AD_Video_Type::Reward_Gold);
         s.Run(defaults.countdown_seconds + 0.1);  // its reward reaches nobody
         s.house->PressClose();
         s.Run(1);
       },
       {Close::close},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdScene s(c.config);
    // Waiting matters for the case with the 12 s load: after 10.5 s its first request is still
    // unanswered but older than 10 s, so the show starts a fresh one. That one fails 12 s later,
    // inside the 12.1 s the case then runs. Shown at once, an unfinished load answers requesting
    // instead.
    s.Run(c.wait);
    // True means the call was taken, not that a video is on screen: the cases with nothing loaded
    // return it too.
    EXPECT_TRUE(s.ads->ShowADVideo(s.video));
    c.play(s);
    EXPECT_EQ(s.video->heard, c.video);
    EXPECT_EQ(s.other->heard, c.other);
    EXPECT_FALSE(s.ads->IsPlaying());
  }
}

TEST(AdvertManagerTest, WithoutNetworkBothFailAtOnceAndNothingIsRequested) {
  AdScene s;
  // Set after the scene is built, because its constructor declares the network reachable. The
  // loads made until then are counted next and must not grow.
  engine::Device::OverrideReachability(engine::NetworkReachability::NotReachable);
  const int loads = s.house->VideoLoads() + s.house->InterstitialLoads();
  EXPECT_FALSE(s.ads->ShowADVideo(s.video));
  EXPECT_FALSE(s.ads->ShowInterstitial(AD_Interstitial_Type::Module, s.interstitial));
  EXPECT_EQ(s.video->heard, std::vector<Close>{Close::load_fail});
  EXPECT_EQ(s.interstitial->heard, std::vector<bool>{false});
  // The retry is due after 0.1 s and gets a full second, so an unchanged count means that it was
  // held back and not merely late.
  s.ads->AgainRequestRewardedVideo(0.1);
  s.Run(1);
  s.ads->AgainRequestInterstitialAd(0.1);
  s.Run(1);
  EXPECT_EQ(s.house->VideoLoads() + s.house->InterstitialLoads(), loads) << "retries wait for the network";
  EXPECT_FALSE(s.house->Showing());
}

TEST(AdvertManagerTest, LoadsRotateOverTheThreeUnitsAndFailuresAreRetriedEveryThreeSeconds) {
  AdScene s(With(0, 0));  // the first request has failed already
  const auto& units = Settings::Get().RewardedVideoUnits();
  std::vector<std::string> asked = {s.house->LastVideoRequest().unit};
  // Five retries after the first request make six, enough to go round the three units twice.
  for (int i = 1; i < 6; ++i) {
    const int loads = s.house->VideoLoads();
    // The count must be unchanged after 2.9 s and one higher after 0.15 s more, which puts the
    // retry close to 3 s.
    s.Run(2.9);
    EXPECT_EQ(s.house->VideoLoads(), loads) << "not before 3 s";
    s.Run(0.15);
    ASSERT_EQ(s.house->VideoLoads(), loads + 1);
    asked.push_back(s.house->LastVideoRequest().unit);
    EXPECT_TRUE(s.house->LastVideoRequest().test_device.empty()) << "a video's request is a plain one";
  }
  EXPECT_EQ(asked, (std::vector<std::string>{units[0], units[1], units[2], units[0], units[1], units[2]}));
  EXPECT_TRUE(s.video->heard.empty()) << "background failures reach nobody";
}

TEST(AdvertManagerTest, AClosedVideoIsFollowedByANewRequestAfterATenthOfASecond) {
  AdScene s;
  s.ads->ShowADVideo(s.video);
  s.Run(platform::HouseAdsConfig().close_after_seconds + 0.1);
  // Counted while the video is still up, so the load found below must come from its closing.
  const int loads = s.house->VideoLoads();
  s.house->PressClose();
  // 0.05 s is before the tenth of a second, and the 0.1 s that follow bring it to 0.15 s, just
  // after. The last 0.1 s give the new load time to finish.
  s.Run(0.05);
  EXPECT_EQ(s.house->VideoLoads(), loads);
  s.Run(0.1);
  EXPECT_EQ(s.house->VideoLoads(), loads + 1);
  s.Run(0.1);
  EXPECT_TRUE(s.house->RewardedVideo().IsLoaded()) << "ready for the next show";
}

TEST(AdvertManagerTest, LoadingTwiceLeavesOneSubscriptionAndRefillsTheRotation) {
  AdScene s;
  // The scene has already called LoadAd() once, so these are the second and third calls.
  // Subscriptions that piled up would deliver each result several times.
  s.ads->LoadAd();
  s.ads->LoadAd();
  EXPECT_EQ(s.house->RewardedVideo().SubscriberCount(), 1);
  // Had the rotation not been refilled, the third call would have moved on to another unit.
  EXPECT_EQ(s.house->LastVideoRequest().unit, Settings::Get().ad_rewarded_unit_1);
}

TEST(AdvertManagerTest, ADevelopmentBuildSkipsEveryAdvertisement) {
  AdScene s(With(100, 0));  // nothing would ever load
  // Loads take 100 s and never fill here, so the successes below cannot come from an ad. Both
  // receivers are answered inside the call, before another frame runs.
  engine::Device::OverrideDevelopmentBuild(true);
  EXPECT_TRUE(s.ads->ShowADVideo(s.video));
  EXPECT_TRUE(s.ads->ShowInterstitial(AD_Interstitial_Type::Module, s.interstitial));
  EXPECT_EQ(s.video->heard, std::vector<Close>{Close::complete});
  EXPECT_EQ(s.interstitial->heard, std::vector<bool>{true});
  EXPECT_FALSE(s.house->Showing());
}

TEST(AdvertManagerTest, InterstitialsAnswerOnceAndAShowWithoutAnswerBlocksForTenSeconds) {
  platform::HouseAdsConfig config = test_ads::Quick();
  // Longer than the 10 s block, so it is the time limit and not an answer that ends the watching.
  config.interstitial_seconds = 30;  // a show that does not answer
  AdScene s(config);
  EXPECT_EQ(s.house->LastInterstitialRequest().unit, Settings::Get().ad_interstitial_unit);
  EXPECT_TRUE(s.ads->ShowInterstitial(AD_Interstitial_Type::Module, s.interstitial));
  EXPECT_TRUE(s.ads->IsAdWatching());
  InterstitialReceiver* second = s.engine.GetScene().CreateObject("Second")->AddComponent<InterstitialReceiver>();
  s.Run(9.5);
  // Refused at 9.5 s without a word to its receiver: second has heard exactly one result at the
  // end, and that one belongs to the later show.
  EXPECT_FALSE(s.ads->ShowInterstitial(AD_Interstitial_Type::Module, second));
  s.Run(1);
  // 9.5 s and 1 s make 10.5 s, past the block although the first show has not answered.
  EXPECT_FALSE(s.ads->IsAdWatching());
  // The slot's interstitial is on screen and no longer loaded: refused at once.
  EXPECT_TRUE(s.ads->ShowInterstitial(AD_Interstitial_Type::Module, second));
  EXPECT_EQ(second->heard, std::vector<bool>{false});
  EXPECT_TRUE(s.interstitial->heard.empty()) << "its receiver was replaced";

  // Closed at once, a loaded one answers true, and asks again 0.2 s later.
  AdScene quick;
  // Interstitial requests name the test device, unlike the plain requests for videos.
  ASSERT_EQ(quick.house->LastInterstitialRequest().test_device, Settings::Get().ad_test_device);
  EXPECT_TRUE(quick.ads->ShowInterstitial(AD_Interstitial_Type::Module, quick.interstitial));
  quick.engine.Frame();
  EXPECT_EQ(quick.interstitial->heard, std::vector<bool>{true});
  const int loads = quick.house->InterstitialLoads();
  // 0.15 s is short of the 0.2 s delay; the next 0.1 s go past it to 0.25 s.
  quick.Run(0.15);
  EXPECT_EQ(quick.house->InterstitialLoads(), loads);
  quick.Run(0.1);
  EXPECT_EQ(quick.house->InterstitialLoads(), loads + 1);
}

// An interstitial holds the screen with its picture and the seconds it still
// runs, answers when it closes itself, and leaves nothing on screen, also
// when its slot is rebuilt while it shows.
TEST(AdvertManagerTest, AnInterstitialShowsItsPictureAndCountdownUntilItCloses) {
  platform::HouseAdsConfig config = test_ads::Quick();
  config.interstitial_seconds = 3;
  AdScene s(config);
  // Found while still hidden, and the pointer is used to the end of the test, so the overlay has
  // to be switched on and off, not made anew for each ad.
  engine::GameObject* overlay = s.engine.GetScene().Find("HouseAds/HouseAdCanvas/HouseAd");
  ASSERT_NE(overlay, nullptr);
  auto seconds = [&] {
    return overlay->Find("Countdown/Seconds")->GetComponent<engine::Text>()->GetText();
  };
  EXPECT_TRUE(s.ads->ShowInterstitial(AD_Interstitial_Type::Module, s.interstitial));
  EXPECT_TRUE(s.house->InterstitialShowing());
  EXPECT_TRUE(overlay->ActiveInHierarchy());
  EXPECT_EQ(seconds(), "3");
  EXPECT_FALSE(overlay->Find("Close")->ActiveSelf()) << "an interstitial has no close";
  EXPECT_TRUE(s.house->TakeBackKey()) << "the back key waits with it";
  s.Run(1.5);
  // Half of the 3 s are gone and the 1.5 s left read "2": the part of a second still running is
  // not cut off.
  EXPECT_EQ(seconds(), "2");
  EXPECT_TRUE(s.interstitial->heard.empty());
  // 1.5 s and 1.6 s make 3.1 s, just past the end. The interstitial closes itself, with no press
  // from the test.
  s.Run(1.6);
  EXPECT_EQ(s.interstitial->heard, std::vector<bool>{true});
  EXPECT_FALSE(s.house->InterstitialShowing());
  EXPECT_FALSE(overlay->ActiveInHierarchy());
  // Once nothing is showing, the back key must be free for the game again.
  EXPECT_FALSE(s.house->TakeBackKey());

  s.Run(1);  // loaded again
  EXPECT_TRUE(s.ads->ShowInterstitial(AD_Interstitial_Type::Module, s.interstitial));
  ASSERT_TRUE(overlay->ActiveInHierarchy());
  // The show is only just starting, so the picture has to go because the slot is rebuilt, not
  // because its 3 s are over.
  s.ads->LoadAd();  // the slot and its interstitial are made anew
  EXPECT_FALSE(overlay->ActiveInHierarchy()) << "no picture left behind";
}

TEST(AdvertManagerTest, AGoneReceiverHearsNothing) {
  AdScene s;
  s.ads->ShowADVideo(s.video);
  s.ads->ShowInterstitial(AD_Interstitial_Type::Module, s.interstitial);
  // Both receivers are destroyed while their results are still due. Their pointers must not be
  // used after this, so what is left to check is that the manager finishes by itself.
  s.engine.GetScene().Destroy(&s.video->gameObject());
  s.engine.GetScene().Destroy(&s.interstitial->gameObject());
  s.engine.Frame();
  // One second past the countdown, so the reward falls due after its receiver is gone.
  s.Run(platform::HouseAdsConfig().countdown_seconds + 1);  // the answers find nobody, and nothing breaks
  EXPECT_FALSE(s.ads->IsPlaying());
}

TEST(AdvertManagerTest, TheSampleManagerLogsWhatItsInterstitialHears) {
  for (const char* kind : {"no_fill", "network_error"}) {
    // The log is shared by the whole process. Clearing it each round ensures that the message
    // found was written in this round and not by the failure before it.
    engine::Log::Clear();
    platform::HouseAdsConfig config = With(0, 0);
    config.failure = kind;
    AdScene s(config);
    s.engine.GetScene().CreateObject("SampleAdsManager")->AddComponent<SampleAdsManager>();
    s.Run(0.1);
    EXPECT_TRUE(engine::Log::Contains("HandleFailedToReceiveAd event received with message: " +
                                      platform::HouseAdFailureMessage(kind)));
  }
  // Now with a load that succeeds, to see the loaded message as well as the failures.
  engine::Log::Clear();
  AdScene s;
  s.engine.GetScene().CreateObject("SampleAdsManager")->AddComponent<SampleAdsManager>();
  s.Run(0.1);
  EXPECT_TRUE(engine::Log::Contains("HandleAdLoaded event received"));
  EXPECT_TRUE(engine::Log::Contains("advertising service initialized"));
}

}  // namespace
