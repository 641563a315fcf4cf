// The answers of the warning, reward and reassemble popups as the game builds
// them: each button reaches its own callback once, gems are spent only when
// there are enough, and an advertisement that does not pay leaves the choice
// open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/PopupScene.h"

namespace {

TEST(WarningPopupTest, EachButtonRunsItsOwnCallbackOnceAndHides) {
  PopupScene s;
  struct Case {
    const char* button;
    const char* heard;
  };
  // One scene serves all three cases, so the callbacks are set anew in every pass: the hide after
  // the previous tap has dropped them. All three are set each time, so a button wired to the wrong
  // one shows up in the list.
  for (const Case& c : {Case{"Gem", "gem"}, Case{"Ad", "ad"}, Case{"Normal", "normal"}}) {
    SCOPED_TRACE(c.button);
    std::vector<std::string> heard;
    bool shown_during_callback = false;
    s.warning().gemcallback_ = [&] { heard.push_back("gem"); };
    s.warning().adcallback = [&] { heard.push_back("ad"); };
    s.warning().normalcallback = [&] {
      heard.push_back("normal");
      // Records whether the popup is still open inside the callback. With the hide first, this
      // would stay false.
      shown_during_callback = s.warning().IsShown();
    };
    s.warning().OpenPopup("Broken", "A module broke", 1, "popup_repair_normal_button");
    EXPECT_TRUE(s.Shown("PopupCanvas/WarningPopupBack"));
    s.engine->Frame();
    s.Tap("PopupCanvas/WarningPopup/" + std::string(c.button));
    EXPECT_EQ(heard, std::vector<std::string>{c.heard});
    EXPECT_FALSE(s.warning().IsShown());
    EXPECT_FALSE(s.Shown("PopupCanvas/WarningPopupBack"));
    if (std::string(c.heard) == "normal") {
      EXPECT_TRUE(shown_during_callback) << "the callback runs before the hide";
    }
  }

  // A hide forgets the callbacks: the next caller who sets none calls nobody's.
  int old_callback = 0;
  s.warning().gemcallback_ = [&] { ++old_callback; };
  s.warning().OpenPopup("Broken", "once", 1, "");
  // Hidden without any button being tapped: this path must drop the callback as well. The later
  // tap on Gem then finds none and the count stays 0.
  s.warning().HidePopup();
  s.warning().OpenPopup("Broken", "again", 1, "");
  s.engine->Frame();
  s.Tap("PopupCanvas/WarningPopup/Gem");
  EXPECT_EQ(old_callback, 0);
}

TEST(WarningPopupTest, ShowsTheGemPriceAndThePlainCaption) {
  PopupScene s;
  s.warning().OpenPopup("Broken", "text", 3, "popup_repair_normal_button");
  EXPECT_EQ(s.warning().text_ad_->GetText(), "Instant repair for 50 gems");
  auto caption = [&] {
    return s.scene->Find("PopupCanvas/WarningPopup/Normal/Text")->GetComponent<engine::Text>()->GetText();
  };
  EXPECT_EQ(caption(), "Repair");
  // Opened again without a hide in between, so each call has to replace the caption in place. The
  // empty key in the third call therefore leaves "Close" from the second.
  s.warning().OpenPopup("Broken", "text", 3, "popup_button_close");
  EXPECT_EQ(caption(), "Close");
  s.warning().OpenPopup("Broken", "text", 3, "");
  EXPECT_EQ(caption(), "Close") << "an empty key keeps the caption";
}

// The reward popup with a recording answer.
struct RewardCase : PopupScene {
  // One entry for each answer: the length tells how often the popup paid, the value whether it was
  // doubled.
  std::vector<bool> answers;
  void Open() {
    reward().OpenPopup("While you were away…", "Bonus");
    reward().ad_onclicked_ = [this](bool doubled) { answers.push_back(doubled); };
    Run(1.1);  // the 1 s pop-in
  }
  void TapReward(const char* button) { Tap(std::string("PopupCanvas/RewardPopup/") + button); }
};

TEST(RewardPopupTest, TheNormalRewardAnswersFalseOnceAndTheHideTakesAFurtherTap) {
  RewardCase s;
  s.Open();
  EXPECT_EQ(s.reward().ad_text_->GetText(), "Double all of it for 200 gems");
  s.TapReward("Normal");
  EXPECT_EQ(s.answers, std::vector<bool>{false});
  EXPECT_FALSE(s.Shown("PopupCanvas/RewardPopupBack")) << "the dim goes at once";
  // The panel shrinks for 0.7 s; a second tap meanwhile must not pay again.
  s.TapReward("Normal");
  s.TapReward("Gem");
  EXPECT_EQ(s.answers, std::vector<bool>{false});
  // IsShown turns false with the answer, while the object stays active until the shrink ends. Code
  // that waits for the panel to be gone has to look at ActiveSelf.
  EXPECT_FALSE(s.reward().IsShown());
  // 0.6 s is still inside the 0.7 s shrink; another 0.2 s makes 0.8 s, just past it.
  s.Run(0.6);
  EXPECT_TRUE(s.reward().gameObject().ActiveSelf());
  s.Run(0.2);
  EXPECT_FALSE(s.reward().gameObject().ActiveSelf());
}

TEST(RewardPopupTest, DoublingForGemsSpendsThemOnlyWhenThereAreEnough) {
  struct Case {
    int64_t gems;
    std::vector<bool> answers;
    int64_t gems_after;
    int shop_opens;
  };
  // The price is 200. With 199 nothing is spent and the shop opens once; exactly 200 is enough and
  // leaves 0; 1000 leaves 800.
  for (const Case& c : {Case{199, {}, 199, 1}, Case{200, {true}, 0, 0}, Case{1000, {true}, 800, 0}}) {
    SCOPED_TRACE(c.gems);
    // A new scene for each case also resets the shop's open count, so shop_opens is not a running
    // total. Its constructor sets the gems to 0, which is why they are set after it.
    RewardCase s;
    s.data->current_game_data_.gem_ = c.gems;
    s.Open();
    s.TapReward("Gem");
    EXPECT_EQ(s.answers, c.answers);
    EXPECT_EQ(s.data->current_game_data_.gem_, c.gems_after);
    EXPECT_EQ(GemShopScreen::OpenCount(), c.shop_opens);
    EXPECT_EQ(s.reward().IsShown(), c.answers.empty()) << "too few gems leave the choice open";
    EXPECT_EQ(s.normal().IsShown(), c.shop_opens > 0) << "the shop stand-in says so in the normal popup";
    EXPECT_FALSE(s.reward().request_already_);
  }
}

TEST(RewardPopupTest, AnAdvertisementPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    const char* name;
    RewardedVideoCloseType result;
    const char* message;  // the title over the reward popup; "" when it pays
  };
  const Case cases[] = {
      {"complete", RewardedVideoCloseType::complete, ""},
      {"closed early", RewardedVideoCloseType::close, "Ad Closed"},
      {"failed to load", RewardedVideoCloseType::load_fail, "Ad Unavailable"},
      {"still loading", RewardedVideoCloseType::requesting, "Loading Ad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RewardCase s;
    s.Open();
    s.TapReward("Ad");
    // The flag is up from the tap until the result arrives, whatever the result is; left up, it
    // would tell of a request that is already over.
    EXPECT_TRUE(s.reward().request_already_);
    EXPECT_TRUE(s.answers.empty());
    // The test delivers the result itself, so every outcome takes the same path through the popup.
    test_ads::Finish(*s.ads, c.result);
    EXPECT_FALSE(s.reward().request_already_);
    const bool pays = std::string(c.message).empty();
    EXPECT_EQ(s.answers, pays ? std::vector<bool>{true} : std::vector<bool>{});
    EXPECT_EQ(s.reward().IsShown(), !pays);
    EXPECT_EQ(s.normal().IsShown(), !pays);
    if (!pays) {
      EXPECT_EQ(s.normal().text_title_->GetText(), c.message);
      // The message closes with OK and the player may choose again.
      s.Run(0.3);
      s.Tap("PopupCanvas/NormalPopup/Ok");
      // An advertisement that did not pay must not use up the answer: the normal reward still goes
      // through, and as the only entry.
      s.TapReward("Normal");
      EXPECT_EQ(s.answers, std::vector<bool>{false});
    }
  }
}

TEST(RewardPopupTest, WithoutNetworkTheAdvertisementFailsAtOnce) {
  RewardCase s;
  // Has to follow the scene, whose constructor puts the network on. The result comes within the
  // tap, so there is no call to Finish here.
  engine::Device::OverrideReachability(engine::NetworkReachability::NotReachable);
  s.Open();
  s.TapReward("Ad");
  EXPECT_TRUE(s.answers.empty());
  EXPECT_TRUE(s.reward().IsShown());
  EXPECT_EQ(s.normal().text_title_->GetText(), "Ad Unavailable");
}

TEST(RewardPopupTest, TheNormalRewardWhileAVideoIsPendingPaysOnceAndSaysTheVideoWasClosed) {
  RewardCase s;
  // A slow network: the video asked for more than 10 s after the last request
  // waits for a fresh one, and the popup stays usable meanwhile.
  platform::HouseAdsConfig slow = test_ads::Closable();
  slow.load_seconds = 60;
  dynamic_cast<platform::HouseAds*>(platform::AdService::Current())->Configure(slow);
  // Starts a request under the slow settings; the scene's own request was made before them. 10.5 s
  // here and 1.1 s in Open put the tap 11.6 s after it, past the 10 s limit but far short of the
  // 60 s load.
  s.ads->LoadAd();
  s.Run(10.5);
  s.Open();
  s.TapReward("Ad");
  // IsPlaying is already true while the video is only being waited for.
  EXPECT_TRUE(s.ads->IsPlaying());
  s.TapReward("Normal");
  // The normal reward ends the pending request as closed. That close brings up the message but
  // must not add a second answer.
  EXPECT_EQ(s.answers, std::vector<bool>{false});
  EXPECT_FALSE(s.reward().IsShown());
  EXPECT_FALSE(s.reward().request_already_);
  EXPECT_TRUE(s.normal().IsShown());
  EXPECT_EQ(s.normal().text_title_->GetText(), "Ad Closed");
  // The video that was waiting can no longer pay.
  test_ads::Finish(*s.ads, RewardedVideoCloseType::complete);
  EXPECT_EQ(s.answers, std::vector<bool>{false});
}

TEST(RewardPopupTest, PanelsBehindStopTakingTouchesWhileItIsOpen) {
  RewardCase s;
  auto* group = engine::Ui::CreateObject(s.canvas, "Behind")->AddComponent<engine::CanvasGroup>();
  // Set before the popup opens, as opening is what blocks the listed groups. The null entry checks
  // that an empty slot in the list is skipped.
  s.reward().blocks_raycast_tragets_ = {group, nullptr};
  s.Open();
  EXPECT_FALSE(group->BlocksRaycasts());
  s.reward().HidePopup();
  EXPECT_TRUE(group->BlocksRaycasts());
}

TEST(RewardPopupTest, OpenedAgainWhileOnItsWayOutItStays) {
  RewardCase s;
  s.Open();
  s.TapReward("Normal");
  // Stops 0.3 s into the 0.7 s shrink. Open and the run after it cover 2.1 s, so a hide left over
  // from the first tap would have taken effect by then, and a leftover shrink would show in the
  // scale.
  s.Run(0.3);
  s.Open();
  s.Run(1.0);
  EXPECT_TRUE(s.reward().IsShown());
  EXPECT_FLOAT_EQ(s.reward().gameObject().transform().localScale.x, 1);
}

TEST(ReassemblePopupTest, ShowsTheBonusesAndReassemblesOnlyOnOk) {
  PopupScene s;
  // 2999 points give a bonus of 2, not 3. It is shown beside the 7 already held, and OK adds the
  // two to make 9.
  s.data->current_game_data_.accumulate_techinical_point = 2999;
  s.data->current_game_data_.reassemble_add_gold_ = 7;
  s.reassemble().OpenPopup();
  EXPECT_EQ(s.reassemble().text_bonus_->GetText(), "Bonus from this reassemble: +2%");
  EXPECT_EQ(s.reassemble().text_total_bonus_->GetText(), "Current total bonus: +7%");
  EXPECT_TRUE(s.Shown("PopupCanvas/ReassemblePopupBack"));
  s.Run(0.3);
  s.Tap("PopupCanvas/ReassemblePopup/Close");
  EXPECT_FALSE(s.reassemble().IsShown());
  EXPECT_FALSE(s.Shown("PopupCanvas/ReassemblePopupBack"));
  // Close must leave the count at 0; the popup is then opened afresh to show that OK alone raises
  // it.
  EXPECT_EQ(s.data->current_game_data_.reassemble_count_, 0);

  s.reassemble().OpenPopup();
  s.Run(0.3);
  s.Tap("PopupCanvas/ReassemblePopup/Ok");
  EXPECT_EQ(s.data->current_game_data_.reassemble_count_, 1) << "OK reassembles";
  EXPECT_EQ(s.data->current_game_data_.reassemble_add_gold_, 7 + 2);
  EXPECT_FALSE(s.reassemble().IsShown());
}

}  // namespace
