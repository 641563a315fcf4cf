// The battery: signal output and its cost, discharge and recharge, taps,
// fast charge, upgrade, the boost, the capacity gauge and the breakdown flags.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "board/BatteryCapacityViwer.h"
#include "data/DateTimeText.h"
#include "data/Game_Local_Save_Data.h"
#include "engine/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/AdvertManager.h"
#include "tests/board/BoardTestScene.h"

namespace {

// The battery on a loaded board.
struct BatteryScene : BoardTestScene {
  // Each test here keeps the default key 1, so the figures quoted for board 1, such as the 3 s
  // interval and the charge of 5 per touch, hold throughout.
  explicit BatteryScene(int32_t key = 1) : BoardTestScene(key) {}
};

TEST(BatteryOutputTest, TheFirstSignalLeavesOnTheFirstStepAndEachCostsCapacity) {
  BatteryScene s;
  const int32_t capacity = s.battery->Current_Capacity();
  // key_ works as a counter of signals sent: the checks compare only its growth since this
  // reading, so its value before play does not matter.
  const int32_t keys = s.pool->key_;
  s.Play();
  EXPECT_TRUE(s.battery->IsState(Battery_State::Battery_State_Active));
  s.engine->Frame();
  EXPECT_EQ(s.pool->key_ - keys, 1) << "one signal on the first step";
  EXPECT_EQ(s.battery->Current_Capacity(), capacity - s.Common().signal_cost_);
  // Board 1: a signal every 3 s.
  s.Run(2.9);
  EXPECT_EQ(s.pool->key_ - keys, 1);
  // 2.9 s and then 0.2 s more bracket the 3 s interval: the count must still be 1 before it and
  // exactly 2 after it.
  s.Run(0.2);
  EXPECT_EQ(s.pool->key_ - keys, 2);
  EXPECT_EQ(s.battery->Current_Capacity(), capacity - 2 * s.Common().signal_cost_);
}

TEST(BatteryOutputTest, TheSignalBoosterSendsTwoSignalsAFractionApart) {
  BatteryScene s;
  // A signal booster with an hour left (the HUD picks it up when play starts).
  s.Game().SetBoosterTime(2, DateTimeText::Format(Game_Local_Save_Data::RealTime() + std::chrono::hours(1)), true);
  s.events->AddBoosterState(AD_BOOSTER_EVENT::Ad_Booster_Elec);
  const int32_t keys = s.pool->key_;
  s.Play();
  s.engine->Frame();
  EXPECT_EQ(s.pool->key_ - keys, 1);
  s.Run(0.1);
  EXPECT_EQ(s.pool->key_ - keys, 1);
  // 0.1 s falls short of the 0.15 s gap and 0.2 s is past it, so the two runs pin the delay from
  // both sides.
  s.Run(0.1);
  EXPECT_EQ(s.pool->key_ - keys, 2) << "the second 0.15 s after the first";
}

// Extra signals per emission may be a fraction: they come every so many
// emissions, the first with the first emission, and each costs capacity
// (counted by what the emissions spent).
TEST(BatteryOutputTest, AFractionalSignalBoosterAddsItsSignalEverySoManyEmissions) {
  // extra is the added signals per emission; per_emission is the total expected from four
  // emissions in a row. At 0.25 the single extra signal belongs to the first of the four, and at
  // 0.5 to the first and third.
  struct Case {
    float extra;
    std::vector<int> per_emission;
  } cases[] = {{1.0f, {2, 2, 2, 2}}, {0.5f, {2, 1, 2, 1}}, {0.25f, {2, 1, 1, 1}}, {0.0f, {1, 1, 1, 1}}};
  // CommonValue is a singleton that outlives each scene, so the shipped value is kept here and put
  // back after the loop; otherwise the last case's 0 would leak into later tests.
  const float shipped = Singleton<CommonValue>::Instance().ad_booster_electric_add_count_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    BatteryScene s;
    s.Common().ad_booster_electric_add_count_ = c.extra;
    s.Game().SetBoosterTime(2, DateTimeText::Format(Game_Local_Save_Data::RealTime() + std::chrono::hours(1)), true);
    s.events->AddBoosterState(AD_BOOSTER_EVENT::Ad_Booster_Elec);
    const int32_t capacity = s.battery->Current_Capacity();
    s.Play();
    std::vector<int> seen;
    int32_t left = capacity;
    for (std::size_t i = 0; i < c.per_emission.size(); ++i) {
      // The windows end at about 0.5, 3.5, 6.5 and 9.5 s. Each therefore holds one whole emission,
      // including an extra signal that follows 0.15 s later, and never splits a pair between two
      // counts.
      s.Run(i == 0 ? 0.5 : 3.0);  // board 1: an emission every 3 s, the first at once
      // Capacity spent in this window divided by the cost of one signal gives the number of
      // signals: a drop of twice the cost reads as 2.
      seen.push_back((left - s.battery->Current_Capacity()) / s.Common().signal_cost_);
      left = s.battery->Current_Capacity();
    }
    // EXPECT and not ASSERT: a failed case must not leave the test before the shipped value is
    // restored below.
    EXPECT_EQ(seen, c.per_emission);
  }
  Singleton<CommonValue>::Instance().ad_booster_electric_add_count_ = shipped;
}

TEST(BatteryOutputTest, ACapacityEqualToTheCostIsSpentAndTheNextAttemptDischarges) {
  BatteryScene s;
  // Exactly one signal's worth is left. The first emission takes it to 0 without discharging; it
  // is the second attempt, 3 s later, that finds too little and starts the discharge.
  s.Game().remain_battery_ = s.Common().signal_cost_;
  s.Play();
  s.tutorial->HideTutorial();  // the first game's tutorial put away: the hints wait for it
  s.engine->Frame();
  EXPECT_EQ(s.battery->Current_Capacity(), 0);
  EXPECT_FALSE(s.battery->IsState(Battery_State::Battery_State_Discharge));
  s.Run(3.1);
  EXPECT_TRUE(s.battery->IsState(Battery_State::Battery_State_Discharge));
  EXPECT_TRUE(s.Game().battery_discharge_state_);
  // Its first recharge step comes at once: it no longer says it is empty, until it is full again.
  EXPECT_GT(s.battery->Current_Capacity(), 0);
  EXPECT_EQ(s.battery->notice_text_->GetText(), "Recharging… Tap to charge faster.");
  EXPECT_TRUE(Nix::IsState(s.data->local_save_data_.help_view_, 1024)) << "the discharge tip";
}

TEST(BatteryDischargeTest, RechargesInTimedStepsWithAFreeSignalEveryTenSeconds) {
  // step is the capacity one recharge step adds. The odd happy hour doubles the plain 7 to 14; a
  // buff of 50 percent would make 10.5, and the expected 10 shows that the fraction is dropped.
  struct Case {
    const char* name;
    bool odd_happy_hour;
    int32_t charge_buff;
    int32_t step;
  } cases[] = {{"plain", false, 0, 7}, {"odd happy hour", true, 0, 14}, {"level buff", false, 50, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatteryScene s;
    s.Game().remain_battery_ = 0;
    if (c.odd_happy_hour) s.events->happy_hour_value_ = static_cast<int32_t>(Happy_Hour_Event::Hour_Odd_Number);
    s.Play();
    // The buff goes into a copy that replaces the board's pointer, so the level object it pointed
    // to before is left unchanged. The swap comes before the first frame because the first
    // recharge step already has to use it.
    auto level = std::make_shared<Level_Data>(*s.board->level_data_);
    level->charge_buff_ = c.charge_buff;
    s.board->level_data_ = level;
    ASSERT_TRUE(s.battery->IsState(Battery_State::Battery_State_Discharge)) << "a saved empty battery starts empty";
    const int32_t keys = s.pool->key_;
    // Later waits are worked out from this moment and not simply added up, so time overrun by
    // whole frames does not build up and push a check past the step it is meant to precede.
    const double began = s.engine->GameTime();
    s.engine->Frame();
    EXPECT_EQ(s.battery->Current_Capacity(), c.step) << "a step at once";
    s.Run(3.0 - (s.engine->GameTime() - began) - 0.05);
    EXPECT_EQ(s.battery->Current_Capacity(), c.step);
    s.Run(0.1);
    EXPECT_EQ(s.battery->Current_Capacity(), 2 * c.step);
    // By 10 s the steps at about 0, 3, 6 and 9 s have come: 4 * 7 = 28 in the plain case. Any cost
    // for the free signal would show as a lower figure.
    s.Run(10.0 - (s.engine->GameTime() - began));
    EXPECT_EQ(s.pool->key_ - keys, 1) << "one free signal in the first ten seconds";
    EXPECT_TRUE(s.Signals().back()->Weak_Signal());
    EXPECT_EQ(s.battery->Current_Capacity(), 4 * c.step) << "free signals cost nothing";
  }
}

TEST(BatteryDischargeTest, FullAgainTheDischargeEndsWithExperienceAndATipOnce) {
  BatteryScene s;
  // One plain step of 7 short of full, so the first frame's recharge step ends the discharge. The
  // saved flag is set as well, to match a game stored in the middle of a discharge.
  s.Game().remain_battery_ = s.battery->Battery_Max_Capacity() - 7;
  s.Game().battery_discharge_state_ = true;
  s.Play();
  const int32_t exp = s.board->Current_Exp();
  s.engine->Frame();
  EXPECT_FALSE(s.battery->IsState(Battery_State::Battery_State_Discharge));
  EXPECT_FALSE(s.Game().battery_discharge_state_);
  EXPECT_EQ(s.board->Current_Exp(), exp + 4);
  EXPECT_EQ(s.battery->notice_text_->GetText(), "");
  EXPECT_TRUE(Nix::IsState(s.data->local_save_data_.help_view_, 2048));
  const int cards = s.help->CardCount();
  // A second discharge and refill in the same game. The card count is taken after the first, so it
  // would rise if the tip were shown again.
  s.battery->OnDischarge();
  s.battery->Current_Capacity(s.battery->Battery_Max_Capacity());
  EXPECT_EQ(s.help->CardCount(), cards) << "the tip shows once";
}

TEST(BatteryDischargeTest, TapsChargeByTheFingerChargeAndBringTheFreeSignalCloser) {
  BatteryScene s;
  s.Game().remain_battery_ = 0;
  s.Play();
  s.engine->Frame();
  const int32_t finger = s.board->Finger_Battery_Charge();
  ASSERT_EQ(finger, 5) << "board 1's charge per touch";
  const int32_t capacity = s.battery->Current_Capacity();
  // A tap moves this time back by 0.04 s, which makes the next free signal due earlier: four taps
  // bring it 0.16 s closer.
  const float free_signal = s.battery->last_signal_discharge_output_time_;
  // The four taps come with no frame between them and all must count, so the gate may not limit
  // the player to one tap per frame.
  for (int i = 0; i < 4; ++i) s.battery->OnClickHandCharge();
  EXPECT_EQ(s.battery->Current_Capacity(), capacity + 4 * finger);
  EXPECT_FLOAT_EQ(s.battery->last_signal_discharge_output_time_, free_signal - 4 * 0.04f);

  // The gate advances 0.05 s per tap from its own value: taps faster than that wait.
  s.battery->last_handcharge_time_ = static_cast<float>(s.engine->GameTime()) + 1;
  // With the gate a second ahead of the game clock this tap is refused, and the capacity stays
  // where the four taps left it.
  s.battery->OnClickHandCharge();
  EXPECT_EQ(s.battery->Current_Capacity(), capacity + 4 * finger);

  // Not discharged: a tap charges nothing.
  s.battery->OnChargeComplete();
  // The gate is opened again so that only the missing discharge state can be what refuses the next
  // tap.
  s.battery->last_handcharge_time_ = 0;
  const int32_t full = s.battery->Current_Capacity();
  s.battery->OnClickHandCharge();
  EXPECT_EQ(s.battery->Current_Capacity(), full);
}

TEST(BatteryCapacityTest, TheMaximumFollowsBoostersHappyHourAndTheDrop) {
  BatteryScene s;
  s.Play();
  const int32_t base = s.battery->Battery_Init_Max_Capacity();
  EXPECT_EQ(s.battery->Battery_Max_Capacity(), base);
  s.events->happy_hour_value_ = static_cast<int32_t>(Happy_Hour_Event::Hour_Even_Number);
  EXPECT_EQ(s.battery->Battery_Max_Capacity(), 2 * base);
  s.events->AddBoosterState(AD_BOOSTER_EVENT::Ad_Booster_Battery);
  // The bonuses add up from the base and do not multiply: for a base of 300, the happy hour gives
  // 600 and the booster 150 more, 750 in all. The gauge text then shows the part above the base,
  // (+450).
  EXPECT_EQ(s.battery->Battery_Max_Capacity(), 2 * base + base / 2) << "the booster adds half the base";
  s.battery->UpdateBatteryCapacity();
  const std::string shown = s.battery->capacity_viwer_->capacity_text_->GetText();
  EXPECT_NE(shown.find("(+" + std::to_string(base + base / 2) + ")"), std::string::npos) << shown;
  s.events->happy_hour_value_ = 0;
  s.events->SubBoosterState(AD_BOOSTER_EVENT::Ad_Booster_Battery);

  // The capacity drop: a quarter of the base off the maximum, the capacity cut down at once.
  s.Game().remain_battery_ = base;
  s.battery->OnDropCapacity();
  EXPECT_EQ(s.battery->Battery_Max_Capacity(), base - base * 25 / 100);
  EXPECT_EQ(s.battery->Current_Capacity(), base - base * 25 / 100);
  EXPECT_TRUE(s.battery->IsBreakdownState());
  // OnDropCapacity was called directly, so the breakdown's type is filled in by hand: ClearRepair
  // goes by it to know which fault to undo. Battery_Discharge is the type that belongs to the
  // capacity drop.
  s.battery->breakdown_->breakdown_type_ = BreakdownType::Battery_Discharge;
  s.battery->ClearRepair();
  EXPECT_EQ(s.battery->Battery_Max_Capacity(), base);
  // Repair restores the maximum only. With a base of 300 the battery stays at 225 of 300 and has
  // to be charged the rest of the way.
  EXPECT_EQ(s.battery->Current_Capacity(), base - base * 25 / 100) << "the drop is not given back";
}

TEST(BatteryCapacityTest, TheGaugeLevelsAndColours) {
  struct Case {
    // The pairs sit on both sides of each threshold: 10, 25, 50 and 75 percent already belong to
    // the higher level, and one percent less to the lower.
    int32_t percent, level;
  } cases[] = {{0, 0}, {9, 0}, {10, 1}, {24, 1}, {25, 2}, {49, 2}, {50, 3}, {74, 3}, {75, 4}, {100, 4}};
  for (const Case& c : cases) EXPECT_EQ(BatteryCapacityViwer::LevelOf(c.percent), c.level) << c.percent;

  BatteryScene s;
  BatteryCapacityViwer& gauge = *s.battery->capacity_viwer_;
  gauge.UpdateCapacity(222, 300);  // 74 %
  EXPECT_EQ(gauge.capacity_text_->GetText(), "<color=lime>222</color>/<color=silver>300</color>");
  EXPECT_TRUE(gauge.images_[3]->ActiveSelf());
  // Going from level 3 to level 0 also checks that the picture of the old level is switched off,
  // not just the new one switched on.
  gauge.UpdateCapacity(27, 300);  // 9 %
  EXPECT_EQ(gauge.capacity_text_->GetText(), "<color=red>27</color>/<color=silver>300</color>");
  EXPECT_TRUE(gauge.images_[0]->ActiveSelf());
  EXPECT_FALSE(gauge.images_[3]->ActiveSelf());
}

TEST(BatteryBreakdownTest, HeatingDoublesTheCostAndDelayDoublesTheInterval) {
  BatteryScene s;
  s.Play();
  const int32_t cost = s.Common().signal_cost_;
  s.battery->OnHeating();
  EXPECT_EQ(s.Common().signal_cost_, 2 * cost);
  s.battery->breakdown_->breakdown_type_ = BreakdownType::Battery_Heating;
  s.battery->ClearRepair();
  EXPECT_EQ(s.Common().signal_cost_, cost);
  EXPECT_FALSE(s.battery->IsBreakdownState());

  // Read after the heating is repaired, so the delay is measured against an undisturbed interval.
  const float interval = s.Common().Signal_Interval();
  s.battery->OnDelay();
  EXPECT_FLOAT_EQ(s.Common().Signal_Interval(), 2 * interval);
  EXPECT_EQ(s.Common().signal_cycle_time_, 10);
  EXPECT_TRUE(s.battery->repair_button_->gameObject().ActiveSelf());
  EXPECT_FALSE(s.battery->charge_button_->Interactable());
  // Here the type is not set by hand as it was for the heating: SetBreakDown has to fill in the
  // breakdown from the fault in force.
  ASSERT_TRUE(s.battery->SetBreakDown());
  EXPECT_EQ(s.battery->breakdown_->breakdown_type_, BreakdownType::Battery_Delay);
  EXPECT_EQ(s.battery->breakdown_->reward_ad_repair_gold_, 2 * s.battery->breakdown_->reward_normal_repair_gold_);
  // Unattended, it repairs itself after its time, paying nothing.
  const int64_t gold = s.board->Current_Have_Gold();
  // Play goes on during the wait and may earn gold, which is why the gold is only required not to
  // fall.
  s.Run(181);
  EXPECT_FALSE(s.battery->IsState(Battery_State::Battery_State_Delay));
  EXPECT_FLOAT_EQ(s.Common().battery_failure_add_electirc_factor_, 0);
  EXPECT_EQ(s.Common().signal_cycle_time_, 5);
  EXPECT_GE(s.board->Current_Have_Gold(), gold);
  EXPECT_EQ(s.Game().active_repair_count_, 1);
}

TEST(BatteryBoostTest, HoldingBringsTheIntervalDownAndLongHoldsAreRewarded) {
  BatteryScene s;
  s.Play();
  const float normal = s.Common().Signal_Interval();
  const int32_t cost = s.Common().signal_cost_;
  s.battery->BatteryBoostOn();
  // The boosted cost is cut to a whole number: a cost of 5 would become 7, not 7.5.
  EXPECT_EQ(s.Common().signal_cost_, static_cast<int32_t>(cost * 1.5f));
  s.Run(2);
  // The interval follows the time held and is brought up to date by this call. After 2 s it is
  // halfway between normal and minimum; after 4 s it reaches the minimum and stays there, so 4.1 s
  // gives exactly that value.
  s.battery->BatteryBoost();
  EXPECT_NEAR(s.Common().Signal_Interval(), (normal + s.Common().booster_signal_min_value_) / 2, 0.05);
  s.Run(2.1);
  s.battery->BatteryBoost();
  EXPECT_FLOAT_EQ(s.Common().Signal_Interval(), s.Common().booster_signal_min_value_);
  // At full speed the signals are the light ones.
  const int32_t keys = s.pool->key_;
  s.Run(0.35);
  ASSERT_GT(s.pool->key_, keys);
  EXPECT_EQ(s.Signals().back()->type_, Phone_Object_Type::Object_Effect_Signal_Light);

  const int32_t exp = s.board->Current_Exp();
  s.battery->BatteryBoostOff();  // after about 4.5 s: no reward
  EXPECT_EQ(s.board->Current_Exp(), exp);
  EXPECT_EQ(s.Game().active_booster_signal_, 0);
  EXPECT_FLOAT_EQ(s.Common().Signal_Interval(), normal);
  EXPECT_EQ(s.Common().signal_cost_, cost);

  s.battery->BatteryBoostOn();
  // Past ten seconds the hold earns 10 experience and is counted once; the shorter hold above
  // earned neither, though it too put interval and cost back.
  s.Run(10.1);
  s.battery->BatteryBoostOff();
  EXPECT_EQ(s.board->Current_Exp(), exp + 10);
  EXPECT_EQ(s.Game().active_booster_signal_, 1);

  s.battery->OnDischarge();
  s.battery->BatteryBoostOn();
  EXPECT_FALSE(s.Common().electric_boost_state) << "no boost while empty";
}

TEST(BatteryChargeTest, FastChargeForGemsFillsTheBatteryOverFrames) {
  BatteryScene s;
  s.Play();
  // With the active state taken away no signal draws on the battery, so the changes in capacity
  // below come from the charge alone.
  s.battery->SubState(Battery_State::Battery_State_Active);  // no signals spend meanwhile
  s.Game().remain_battery_ = 10;
  s.Game().gem_ = 100;  // fewer than the 250 asked
  s.battery->CallbackGemClick(true);
  s.Run(1.1);
  EXPECT_EQ(s.battery->gem_shop_requests_, 1);
  EXPECT_EQ(s.Game().gem_, 100) << "nothing spent";

  s.Game().gem_ = 300;
  s.battery->CallbackGemClick(true);
  // The 250 gems are taken at the click, before the battery has filled: 300 - 250 = 50.
  EXPECT_EQ(s.Game().gem_, 50);
  s.Run(0.6);
  EXPECT_GT(s.battery->Current_Capacity(), 10);
  s.Run(4);  // a hundredth of the maximum per frame
  EXPECT_EQ(s.battery->Current_Capacity(), s.battery->Battery_Max_Capacity());
  EXPECT_EQ(s.Game().remain_battery_, s.battery->Battery_Max_Capacity());

  // The advertisement choice without network: no video can be had, and the player is told.
  engine::Device::OverrideReachability(engine::NetworkReachability::NotReachable);
  s.battery->CallbackGemClick(false);
  // The override is lifted right after the click, before the check, so that a failure cannot leave
  // later tests without a network.
  engine::Device::OverrideReachability(std::nullopt);
  EXPECT_TRUE(s.normal->IsShown());
}

TEST(BatteryUpgradeTest, AnUpgradeChargesItsPriceAndFitsTheNextBattery) {
  BatteryScene s;
  s.Play();
  const int64_t price = s.battery->static_init_battery_->change_cost_;
  const int32_t next = s.battery->static_init_battery_->change_battery_key_;
  // One gold short is the boundary case: the click must leave the battery with key 1 in place.
  s.board->Current_Have_Gold(price - 1);
  EXPECT_FALSE(s.battery->IsBatteryUpgrade());
  s.battery->OnClickUpgradeButton();
  EXPECT_EQ(s.battery->static_init_battery_->key_, 1);
  s.board->Current_Have_Gold(price + 10);
  const int32_t base = s.battery->Battery_Max_Capacity();
  s.battery->OnClickUpgradeButton();
  EXPECT_EQ(s.board->Current_Have_Gold(), 10);
  EXPECT_EQ(s.battery->static_init_battery_->key_, next);
  EXPECT_EQ(s.Game().battery_key_, next);
  EXPECT_GT(s.battery->Battery_Max_Capacity(), base);
  // The new battery comes full, whatever was left in the old one.
  EXPECT_EQ(s.battery->Current_Capacity(), s.battery->Battery_Max_Capacity());

  // The last battery leads nowhere.
  auto last = std::make_shared<Battery_Info>(*s.battery->static_init_battery_);
  // No battery has key 999, so the lookup fails: UpgradeBattery logs it and keeps the same battery
  // object instead of leaving a null one.
  last->change_battery_key_ = 999;
  s.battery->static_init_battery_ = last;
  s.battery->UpgradeBattery();
  EXPECT_TRUE(engine::Log::Contains("UpgradeBattery batteryinfo null"));
  EXPECT_EQ(s.battery->static_init_battery_, last);
}

}  // namespace
