// Boosters: a purchase runs 4 hours from now or 4 hours past a running
// end, never more than 24 hours ahead; the effects switch with the flag; the
// button counts down and ends the booster on time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "data/DateTimeText.h"
#include "data/EncryptedPrefStore.h"
#include "data/Game_Local_Save_Data.h"
#include "engine/JsonRecord.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "events/BoosterButton.h"
#include "services/AdvertManager.h"
#include "tests/board/BoardTestScene.h"
#include "tests/support/HouseAdsScene.h"
#include "ui/GemShopScreen.h"

namespace {

using std::chrono::hours;
using std::chrono::seconds;

// A playing board with an advertisement loaded. The constructor starts play, so whatever has to be
// in the saved data before the start cannot be set through this type.
struct BoosterScene {
  BoardTestScene s;
  AdvertManager* ads = nullptr;
  BoosterScene() {
    test_ads::Add(*s.scene, test_ads::Closable());
    ads = s.scene->CreateObject("AdvertManager")->AddComponent<AdvertManager>();
    s.Play();
    ads->LoadAd();
    s.engine->Frame();
  }
  BoosterButton& Gold() { return *s.hud->booster_gold_.Get(); }
  BoosterButton& Signal() { return *s.hud->booster_signal_.Get(); }
  BoosterButton& Battery() { return *s.hud->booster_battery_.Get(); }
  engine::DeviceTime Now() { return Game_Local_Save_Data::RealTime(); }
  // Seconds from now to the stored end of the button's booster, negative once it has passed; -1
  // also stands for an end that does not parse.
  double LeftOf(BoosterButton& b) {
    auto end = DateTimeText::Parse(s.Game().GetBoosterTime(b.event_type_, true));
    return end ? std::chrono::duration<double>(*end - Now()).count() : -1;
  }
  // Bought for gems through the popup, as a player does.
  void BuyForGems(BoosterButton& b) {
    // Adds the price first, so a purchase leaves the balance where it was: 50 + 300 - 300 = 50.
    s.board->Current_Have_Gem(s.board->Current_Have_Gem() + 300);
    b.OnClick();
    s.normal->OnClickBlueOK();
  }
};

TEST(BoosterTest, PurchasesStackFourHoursAtATimeUpToADay) {
  BoosterScene b;
  b.BuyForGems(b.Gold());
  // The stored end is text in whole seconds, so the tolerance of one second allows for the lost
  // fraction.
  EXPECT_NEAR(b.LeftOf(b.Gold()), 4 * 3600, 1);
  EXPECT_EQ(b.Gold().remain_text_->GetText(), "04:00");
  EXPECT_TRUE(b.s.events->IsBoosterEvent(AD_BOOSTER_EVENT::Ad_Booster_Gold));
  EXPECT_EQ(b.s.Game().gem_, 50) << "300 gems taken";
  EXPECT_EQ(b.s.Game().active_booster_count_, 1);

  b.s.Run(3600);  // an hour of play: 3 h left
  // One hour later 3 h are left, and the purchase adds 4 to that: 7 h. Counting from now would
  // give only 4.
  b.BuyForGems(b.Gold());
  EXPECT_NEAR(b.LeftOf(b.Gold()), 7 * 3600, 1) << "extended from the running end";
  // Five more would make 7 + 20 = 27 h, which is cut to 24. The cut purchases still count: 1 + 1 +
  // 5 = 7.
  for (int i = 0; i < 5; ++i) b.BuyForGems(b.Gold());
  EXPECT_NEAR(b.LeftOf(b.Gold()), 24 * 3600, 1) << "cut to a day ahead";
  EXPECT_EQ(b.Gold().remain_time_, 86400);
  EXPECT_EQ(b.Gold().remain_text_->GetText(), "24:00");
  EXPECT_EQ(b.s.Game().active_booster_count_, 7);
}

TEST(BoosterTest, TooFewGemsOpenTheShopAndSpendNothing) {
  BoosterScene b;
  // The count is kept by the class and not by a scene, so openings from earlier tests must be
  // cleared first.
  GemShopScreen::ResetCount();
  b.Gold().OnClick();
  b.s.normal->OnClickBlueOK();  // 50 gems
  b.s.Run(1.1);
  EXPECT_EQ(GemShopScreen::OpenCount(), 1);
  EXPECT_EQ(b.s.Game().gem_, 50);
  EXPECT_FALSE(b.s.events->IsBoosterEvent(AD_BOOSTER_EVENT::Ad_Booster_Gold));
}

TEST(BoosterTest, AnAdvertisementBuysOnlyWhenWatchedToTheEnd) {
  // Each way an advertisement can end gets its own scene, so a booster or a message from one case
  // cannot reach the next.
  struct Case {
    RewardedVideoCloseType result;
    bool bought;
    const char* message;  // title key of the message shown instead
  } cases[] = {
      {RewardedVideoCloseType::complete, true, ""},
      {RewardedVideoCloseType::close, false, "popup_ad_force_close"},
      {RewardedVideoCloseType::load_fail, false, "popup_ad_error_title"},
  };
  for (const Case& c : cases) {
    BoosterScene b;
    b.Signal().OnClick();
    b.s.normal->OnClickNo();  // watch_ad
    test_ads::Finish(*b.ads, c.result);
    EXPECT_EQ(b.s.events->IsBoosterEvent(AD_BOOSTER_EVENT::Ad_Booster_Elec), c.bought);
    EXPECT_EQ(b.s.Game().gem_, 50) << "an advertisement costs no gems";
    if (*c.message) {
      // Looks the title up by its key, so the test holds in whichever language is loaded.
      EXPECT_EQ(b.s.normal->text_title_->GetText(), LocalizationManager::Instance()->GetLocalizedValue(c.message));
    }
  }
}

// Each offer says what its booster does in play and offline, from the values
// the game plays by.
TEST(BoosterTest, EachOfferSaysWhatItsBoosterGives) {
  struct Case {
    const char* name;
    // A pointer to the accessor, not to a button: the buttons belong to a scene that is made anew
    // for each case.
    BoosterButton& (BoosterScene::*button)();
    const char* title;
    const char* text;
  } cases[] = {
      {"gold", &BoosterScene::Gold, "Gold Booster",
       "Modules earn 20% more gold for 4 hours.\nOffline earnings bonus: +20%"},
      {"signal", &BoosterScene::Signal, "Signal Booster",
       "For 4 hours, the battery sends 50% more signals.\nOffline earnings bonus: +50%"},
      {"battery", &BoosterScene::Battery, "Battery Booster",
       "Battery capacity grows by 50% for 4 hours.\nOffline earnings bonus: +25%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoosterScene b;
    (b.*c.button)().OnClick();
    EXPECT_EQ(b.s.normal->text_title_->GetText(), c.title);
    EXPECT_EQ(b.s.normal->text_content_->GetText(), c.text);
  }
}

TEST(BoosterTest, TheGoldBoosterRaisesModuleRewardsByAFifthWhileItRuns) {
  BoosterScene b;
  // The reward of the first module found in an active slot. It is asked before, during and after
  // the booster, so the three values are for the same module.
  auto reward = [&] {
    for (const auto& [slot, saved] : b.s.Game().save_module_map_)
      if (saved->active_module_slot_) {
        int64_t lost = 0;
        return b.s.modules->GetRewardGold(saved->module_key_, saved->current_level_, lost);
      }
    return int64_t{0};
  };
  const int64_t plain = reward();
  b.BuyForGems(b.Gold());
  // Repeats the float product and its truncation, so the fraction is dropped: a plain reward of 7
  // gives 8.4 and so 8.
  EXPECT_EQ(reward(), static_cast<int64_t>(static_cast<float>(plain) * 1.2f));
  // One second past the four hours, so the button's own countdown has to end the booster.
  b.s.Run(4 * 3600 + 1);
  EXPECT_FALSE(b.s.events->IsBoosterEvent(AD_BOOSTER_EVENT::Ad_Booster_Gold)) << "ended on time";
  EXPECT_EQ(reward(), plain);
  EXPECT_EQ(b.s.Game().boost_end_time_double_gold_, "") << "an ended booster's end is erased";
  EXPECT_FALSE(b.Gold().remain_text_->gameObject().ActiveSelf());
}

TEST(BoosterTest, TheBatteryBoosterRaisesCapacityAndItsEndKeepsWhatIsThere) {
  BoosterScene b;
  const int32_t base = b.s.battery->Battery_Init_Max_Capacity();
  // Leaves room for the whole addition: with a base of 100, 90 + 50 = 140 stays below the raised
  // maximum of 150.
  b.s.battery->Current_Capacity(base * 9 / 10);
  b.BuyForGems(b.Battery());
  EXPECT_EQ(b.s.battery->Current_Capacity(), base * 9 / 10 + base / 2);
  EXPECT_EQ(b.s.battery->Battery_Max_Capacity(), base + base / 2);
  EXPECT_TRUE(b.s.battery->IsState(Battery_State::Battery_State_Boosting_Capacity));
  // Moves the end one second into the past instead of playing four hours, during which the
  // capacity would not stay as it was set.
  b.s.Game().SetBoosterTime(4, DateTimeText::Format(b.Now() - seconds(1)), true);
  b.Battery().ApplyBoost();  // as the HUD does on resume: the end is past
  EXPECT_FALSE(b.s.battery->IsState(Battery_State::Battery_State_Boosting_Capacity));
  EXPECT_EQ(b.s.battery->Battery_Max_Capacity(), base);
  EXPECT_GT(b.s.battery->Current_Capacity(), base) << "the capacity is not taken back";
}

TEST(BoosterTest, WithTheBatteryBoosterTheCapacityNeverPassesItsMaximum) {
  // Capacities in quarters of the base; the booster adds two. It is bought at
  // three quarters of the base; the way of charging follows; the maximum is what the booster, an
  // even-hour happy hour and a capacity drop make of the base.
  enum class Way { BuyAgain, BuyAgainAfterItEnded, Hand, Timed, Fast };
  // Both numbers are in quarters of the base: a plain booster makes the maximum 4 + 2 = 6, and a
  // capacity of 5 means one quarter is still free.
  struct Case {
    const char* name;
    bool happy_hour, drop;
    Way way;
    int32_t max_quarters, capacity_quarters;
  } cases[] = {
      {"bought again while it runs: no second addition", false, false, Way::BuyAgain, 6, 5},
      {"bought again after it ended above the base", false, false, Way::BuyAgainAfterItEnded, 6, 6},
      {"charged by hand", false, false, Way::Hand, 6, 6},
      {"charged over time", false, false, Way::Timed, 6, 6},
      {"fast charged", false, false, Way::Fast, 6, 6},
      {"happy hour, by hand", true, false, Way::Hand, 10, 10},
      {"happy hour, fast charged", true, false, Way::Fast, 10, 10},
      {"capacity drop, by hand", false, true, Way::Hand, 5, 5},
      {"capacity drop, over time", false, true, Way::Timed, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoosterScene b;
    ::Battery& battery = *b.s.battery;
    const int32_t base = battery.Battery_Init_Max_Capacity();
    // With a base that divides by four the quarters are exact, and the comparisons below need no
    // rounding.
    ASSERT_EQ(base % 4, 0);
    const int32_t quarter = base / 4;
    b.s.Common().signal_cost_ = 0;  // only the charging moves the capacity
    if (c.happy_hour) b.s.events->happy_hour_value_ = static_cast<int32_t>(Happy_Hour_Event::Hour_Even_Number);
    // 3 + 2 = 5 quarters, one below the boosted maximum of 6, so a second addition or an overshoot
    // would be seen.
    battery.Current_Capacity(3 * quarter);
    b.BuyForGems(b.Battery());
    EXPECT_EQ(battery.Current_Capacity(), 5 * quarter) << "the booster's addition at once";
    if (c.drop) battery.OnDropCapacity();
    const int32_t max = c.max_quarters * quarter;
    EXPECT_EQ(battery.Battery_Max_Capacity(), max);

    // The highest capacity seen so far. It is read after each frame, so passing the maximum for a
    // moment fails even if the end value is right.
    int32_t peak = battery.Current_Capacity();
    auto frames = [&](double seconds) {
      for (double t = 0; t < seconds; t += 1.0 / 30) {
        b.s.engine->Frame();
        peak = std::max(peak, battery.Current_Capacity());
      }
    };
    // Puts the battery into discharge at a chosen level and clears the time of the last charge by
    // hand, the same start for each way of charging.
    auto discharged_at = [&](int32_t capacity) {
      battery.Current_Capacity(capacity);
      battery.OnDischarge();
      battery.last_handcharge_time_ = 0;
    };
    switch (c.way) {
      case Way::BuyAgain:
        // Must change nothing: 5 + 2 = 7 quarters would pass the maximum, and even a cut addition
        // would show as 6 instead of 5.
        b.BuyForGems(b.Battery());
        break;
      case Way::BuyAgainAfterItEnded:
        b.s.Game().SetBoosterTime(4, DateTimeText::Format(b.Now() - seconds(1)), true);
        b.Battery().ApplyBoost();  // ended: the capacity stays above the base
        ASSERT_EQ(battery.Battery_Max_Capacity(), base);
        // The capacity is still 5 quarters over a base of 4. This time the booster does add, and 5
        // + 2 = 7 is cut to 6.
        b.BuyForGems(b.Battery());
        break;
      case Way::Hand:
        // Starts so near the top that the tap has to be cut: max - 2 + 5 would be max + 3.
        discharged_at(max - 2);  // one tap brings 5
        battery.OnClickHandCharge();
        break;
      case Way::Timed:
        // Again a step that would overshoot, to max + 4; 3.5 s of frames give it time to come.
        discharged_at(max - 3);  // one step brings 7
        frames(3.5);
        break;
      case Way::Fast:
        discharged_at(0);
        // Exactly the price of one fast charge, which then fills the battery from empty over the
        // frames that follow.
        b.s.Game().gem_ = b.s.Common().battery_charge_point_cost_;
        battery.CallbackGemClick(true);
        frames(6);
        break;
    }
    // Needed for the ways that run no frames here, such as the single tap, where the lambda never
    // updated the peak.
    peak = std::max(peak, battery.Current_Capacity());
    EXPECT_EQ(battery.Battery_Max_Capacity(), max);
    EXPECT_EQ(battery.Current_Capacity(), c.capacity_quarters * quarter);
    EXPECT_LE(peak, max);
  }
}

TEST(BoosterTest, APurchaseIsSavedAtOnceWithTheBoosterAndThePricePaid) {
  // What a kill right after the purchase leaves: the stored progress.
  struct Case {
    const char* name;
    int32_t type;
    bool gems;  // else an advertisement
  } cases[] = {
      {"gold for gems", 1, true},   {"signal for gems", 2, true},   {"battery for gems", 4, true},
      {"gold for an ad", 1, false}, {"signal for an ad", 2, false}, {"battery for an ad", 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoosterScene b;
    BoosterButton& button = c.type == 1 ? b.Gold() : c.type == 2 ? b.Signal() : b.Battery();
    // Set directly, without the helper that adds the price first, so the stored balance shows the
    // payment: 400 - 300 = 100 for gems, and 400 for an advertisement.
    b.s.Game().gem_ = 400;
    if (c.gems) {
      button.OnClick();
      b.s.normal->OnClickBlueOK();
    } else {
      button.OnClick();
      b.s.normal->OnClickNo();
      test_ads::Finish(*b.ads, RewardedVideoCloseType::complete);
    }
    ASSERT_TRUE(b.s.events->IsBoosterEvent(static_cast<AD_BOOSTER_EVENT>(c.type)));
    // Reads the store itself, with no frame run by the test in between, so a save left to a later
    // frame would be missed.
    const auto stored = engine::JsonRecord::FromJson<Game_Data>(EncryptedPrefStore::GetString("zorvik_my_data_v1.5_"));
    ASSERT_TRUE(stored);
    // The stored text has to equal the live one; the check against the clock below then shows that
    // both lie four hours ahead.
    EXPECT_EQ(stored->GetBoosterTime(c.type, true), b.s.Game().GetBoosterTime(c.type, true));
    auto end = DateTimeText::Parse(stored->GetBoosterTime(c.type, true));
    ASSERT_TRUE(end);
    EXPECT_NEAR(std::chrono::duration<double>(*end - b.Now()).count(), 4 * 3600, 1);
    EXPECT_EQ(stored->gem_, c.gems ? 100 : 400);
    EXPECT_EQ(stored->active_booster_count_, 1);
  }
}

TEST(BoosterTest, AStoredEndInThePastAtStartLeavesTheBoosterOffAndBlinking) {
  BoardTestScene s;
  // Written before Play, so that the start itself meets an end that has already passed.
  s.Game().SetBoosterTime(1, DateTimeText::Format(Game_Local_Save_Data::RealTime() - seconds(1)), true);
  s.Play();
  BoosterButton& gold = *s.hud->booster_gold_.Get();
  EXPECT_FALSE(s.events->IsBoosterEvent(AD_BOOSTER_EVENT::Ad_Booster_Gold));
  EXPECT_NE(s.Game().boost_end_time_double_gold_, "") << "never running, its end stays for the offline bonus";
  EXPECT_FALSE(gold.remain_text_->gameObject().ActiveSelf());
  EXPECT_FALSE(gold.toggle_->IsOn());
  int switches = 0;
  bool shown = gold.blink_img_->gameObject().ActiveSelf();
  // 300 frames at 30 a second are 10 s. One switch a second makes 10, or 9 when the last falls
  // just outside the window.
  for (int frame = 0; frame < 30 * 10; ++frame) {
    s.engine->Frame();
    // Counts changes in both directions, so one full blink, off and on again, is two switches.
    if (gold.blink_img_->gameObject().ActiveSelf() != shown) {
      shown = !shown;
      ++switches;
    }
  }
  EXPECT_GE(switches, 9) << "about once a second";
  EXPECT_LE(switches, 10);
}

TEST(BoosterTest, TheTextRefreshesEverySecondWithMoreThanAnHourLeftThenEveryMinute) {
  BoosterScene b;
  b.BuyForGems(b.Gold());
  // 4 h less 2 h 50 s; the text drops the seconds and does not round up to 02:00.
  b.s.Run(2 * 3600 + 50);  // 01:59:10 left
  EXPECT_EQ(b.Gold().remain_text_->GetText(), "01:59");
  b.s.Run(59 * 60 + 30);  // 59:40 left: in the last hour
  // Kept as it is shown, not compared with a fixed text, because in the last hour the text may lag
  // behind the real time.
  const std::string shown = b.Gold().remain_text_->GetText();
  // 59:10 left, still the same minute as 59:40.
  b.s.Run(30);
  EXPECT_EQ(b.Gold().remain_text_->GetText(), shown) << "not refreshed within the minute";
  // 65 s after the text was noted, with 58:35 left: more than a minute, so one refresh must have
  // come.
  b.s.Run(35);
  EXPECT_NE(b.Gold().remain_text_->GetText(), shown);
}

TEST(BoosterTest, StoredTimesSurviveTheRecordAndUnknownTypesAreIgnored) {
  Game_Data d;
  EXPECT_EQ(d.GetBoosterTime(1, true), DateTimeText::kMin);
  d.SetBoosterTime(2, "2030-01-02 03:04:05", false);
  d.SetBoosterTime(4, "2030-01-02 07:04:05", true);
  // The types are 1, 2 and 4, so 3 names no booster: the write is dropped, and reading it back
  // gives the same minimum as a time that was never set.
  d.SetBoosterTime(3, "2030-01-02 00:00:00", true);
  EXPECT_EQ(d.boost_start_time_double_signal_, "2030-01-02 03:04:05");
  EXPECT_EQ(d.boost_end_time_double_battery_, "2030-01-02 07:04:05");
  EXPECT_EQ(d.GetBoosterTime(3, true), DateTimeText::kMin);
  // An unset time parses to the earliest date and is not an error, so callers can compare it like
  // any other end.
  EXPECT_EQ(BoosterButton::ParseTime(d.GetBoosterTime(1, true)), DateTimeText::MinDateTime());
  // Four hours in seconds, 4 * 3600 = 14400; an unknown type gets a length of 0.
  EXPECT_EQ(Event_Manager::GetBoostSecondTime(4), 14400);
  EXPECT_EQ(Event_Manager::GetBoostHourTime(3), 0);
}

}  // namespace
