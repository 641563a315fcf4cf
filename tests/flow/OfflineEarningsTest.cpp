// What a returning player is paid: minutes from the seconds away, the gauge
// arithmetic of every bought module, the 0.3 share as the float it is, the
// level and booster bonuses, the battery refill past 30 minutes, and the
// reward popup's plain and doubled answers.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "data/DateTimeText.h"
#include "data/Game_Local_Save_Data.h"
#include "engine/ui/Text.h"
#include "events/BoosterButton.h"
#include "flow/Game_Manager.h"
#include "tests/board/BoardTestScene.h"
#include "tests/support/ServerClock.h"
#include "ui/RewardPopup.h"

namespace {

using std::chrono::seconds;

// A board in play with server time, without which the offline check opens no popup. Members are
// built in declared order, so s must stay above clock, whose initialiser reads s.engine;
// destruction runs the other way round.
struct OfflineScene {
  BoardTestScene s;
  ServerClock clock{*s.engine};
  Game_Manager* manager = nullptr;
  RewardPopup* popup = nullptr;

  OfflineScene() {
    manager = s.scene->CreateObject("Game_Manager")->AddComponent<Game_Manager>();
    popup = s.ui->popup_reward_.Get();
    s.Play();
    s.engine->Frame();
  }
  Game_Data& Game() { return s.Game(); }
  engine::DeviceTime Now() { return Game_Local_Save_Data::RealTime(); }
  // The final true selects the stored end rather than the start. No test here sets a start, so the
  // expected bonuses rest on the end alone.
  void SetBoosterEnd(AD_BOOSTER_EVENT type, engine::DeviceTime end) {
    Game().SetBoosterTime(static_cast<int32_t>(type), DateTimeText::Format(end), true);
  }
  // What every bought module pays for n minutes, with the boosters now in force.
  int64_t ModuleSum(int32_t n) {
    // Empty slots and modules whose key has no row add nothing. Call this before the manager's
    // check, because that check moves the gauges this sum reads.
    int64_t sum = 0;
    for (const auto& [slot, saved] : Game().save_module_map_) {
      std::shared_ptr<const Module_Info> info;
      if (!saved->active_module_slot_ || !s.modules->GetModuleInfo(saved->module_key_, info)) continue;
      int64_t lost = 0;
      // The division comes first and drops the remainder, so only whole fills pay: a gauge of 3
      // after 25 minutes with a size of 10 gives 28 / 10 = 2 fills. GetRewardGold needs somewhere
      // to write its last argument, and the value is ignored.
      sum += (saved->current_supply_gauge_ + n) / info->supply_gauge_ *
             s.modules->GetRewardGold(saved->module_key_, saved->current_level_, lost);
    }
    return sum;
  }
};

// The float 0.3f is widened and multiplied as a double, then truncated. Both halves matter: a
// billion gives 300,000,011 this way, while a float product would round to 300,000,000, since
// floats of that size are 32 apart.
int64_t Share(int64_t sum) { return static_cast<int64_t>(static_cast<double>(sum) * static_cast<double>(0.3f)); }

// Minutes are rounded down and capped at 2880, so 359 s counts as 5 and three days (4320 minutes)
// as 2880. The refill needs more than 30 minutes, which is why 30 and 31 are both tried.
TEST(OfflineEarningsTest, MinutesFromSecondsAndTheBatteryRefilledPastThirtyMinutes) {
  struct Case {
    double seconds;
    int32_t n;
    bool refilled;
  } cases[] = {
      {359, 5, false},          // 5 min 59 s
      {1800, 30, false},        // 30 min: not yet
      {1860, 31, true},         // 31 min
      {3 * 86400, 2880, true},  // three days count as two
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    // Each case gets a new scene, because a check changes the gauges, the battery and the popup.
    OfflineScene o;
    // A low charge makes a refill visible: without one the capacity must still read 10 afterwards.
    o.s.battery->Current_Capacity(10);
    // Every bought module's gauge empty, so the sum is whole fills of n.
    for (const auto& [slot, saved] : o.Game().save_module_map_) saved->current_supply_gauge_ = 0;
    // Worked out before the check runs, while the gauges are still at zero.
    const int64_t expected = Share(o.ModuleSum(c.n));
    // DormantCheck takes seconds, whereas DormantGoldCalculate, called directly by other tests,
    // takes minutes.
    o.manager->DormantCheck(c.seconds);
    EXPECT_EQ(o.manager->rest_reward_gold_, expected);
    EXPECT_GT(o.manager->rest_reward_gold_, 0);
    EXPECT_TRUE(o.popup->IsShown());
    EXPECT_EQ(o.s.battery->Current_Capacity(), c.refilled ? o.s.battery->Battery_Max_Capacity() : 10);
  }
}

// 3 + 25 = 28 minutes in a gauge of 10: two fills are paid and the remaining 8 stay in the gauge
// for next time.
TEST(OfflineEarningsTest, AGaugeOfThreeOfTenAfterTwentyFiveMinutesFillsTwiceAndKeepsEight) {
  OfflineScene o;
  // A module of gauge 10, alone on the board.
  std::shared_ptr<Save_Module_Data> only;
  // Keeps the first bought module that has a row and empties the slot of each other one, so the
  // total comes from a single module.
  for (const auto& [slot, saved] : o.Game().save_module_map_) {
    std::shared_ptr<const Module_Info> info;
    if (saved->active_module_slot_ && o.s.modules->GetModuleInfo(saved->module_key_, info) && !only) {
      only = saved;
      continue;
    }
    saved->active_module_slot_ = 0;
  }
  ASSERT_TRUE(only);
  std::shared_ptr<const Module_Info> row;
  ASSERT_TRUE(o.s.modules->GetModuleInfo(only->module_key_, row));
  // Rows are handed out as const, so the change is made on a copy that then replaces the original
  // under the same key.
  auto ten = std::make_shared<Module_Info>(*row);
  ten->supply_gauge_ = 10;
  o.s.modules->module_map_.Set(ten->module_key_, ten);
  only->current_supply_gauge_ = 3;
  int64_t lost = 0;
  // Read after the row is replaced, so the expected reward comes from the same row the manager
  // will use.
  const int64_t reward = o.s.modules->GetRewardGold(only->module_key_, only->current_level_, lost);

  o.manager->DormantGoldCalculate(25);
  EXPECT_EQ(o.manager->rest_reward_gold_, Share(2 * reward));
  EXPECT_EQ(only->current_supply_gauge_, 8);
}

// One module alone on the board whose every touch pays `reward`.
std::shared_ptr<Save_Module_Data> OnlyModule(OfflineScene& o, int64_t reward, int32_t gauge) {
  // Stays null when no bought module has a row, so callers assert on the result before relying on
  // the board.
  std::shared_ptr<Save_Module_Data> only;
  for (const auto& [slot, saved] : o.Game().save_module_map_) {
    std::shared_ptr<const Module_Info> info;
    if (!only && saved->active_module_slot_ && o.s.modules->GetModuleInfo(saved->module_key_, info)) {
      auto row = std::make_shared<Module_Info>(*info);
      row->supply_gauge_ = gauge;
      // This is an integer division, so reward should be a multiple of gauge or the remainder is
      // lost. With a gauge of 1 the row holds the full reward.
      row->reward_gold_ = reward / gauge;
      o.s.modules->module_map_.Set(row->module_key_, row);
      only = saved;
      // Starting empty, one minute at a gauge of 1 is exactly one fill: (0 + 1) / 1.
      saved->current_supply_gauge_ = 0;
      saved->current_level_ = 1;
      continue;
    }
    saved->active_module_slot_ = 0;
  }
  return only;
}

TEST(OfflineEarningsTest, TheShareIsThePointThreeFloatNotTheDouble) {
  OfflineScene o;
  ASSERT_TRUE(OnlyModule(o, 1'000'000'000, 1));
  // Checks the set-up before the share, so a change in how rewards are computed fails here and not
  // as a puzzling rounding error below.
  ASSERT_EQ(o.ModuleSum(1), 1'000'000'000) << "the fixture's module pays a billion a touch";
  o.manager->DormantGoldCalculate(1);
  // A billion times 0.30000001192092896, not times 0.3.
  EXPECT_EQ(o.manager->rest_reward_gold_, 300'000'011);
}

TEST(OfflineEarningsTest, TheLevelBonusIsTheLevelsPercentOfTheShare) {
  OfflineScene o;
  std::shared_ptr<const Level_Data> level;
  // Takes the first level whose bonus is a whole, positive percentage, so the bonus can't be zero
  // merely because of the level chosen.
  for (const auto& [key, row] : o.s.data->level_map_)
    if (row->gold_ > 0 && std::fmod(row->gold_, 1.0f) == 0 && !level) level = row;
  ASSERT_TRUE(level);
  // Experience equal to the level's own threshold must already count as that level.
  o.Game().new_exp_ = level->exp_;
  o.manager->DormantGoldCalculate(60);
  const int64_t rest = o.manager->rest_reward_gold_;
  // The bonus is a percentage of the truncated share, not of the raw module sum. The percentage is
  // divided as a float and only then widened, so dividing in double could give a different last
  // coin.
  EXPECT_EQ(o.manager->level_reward_gold_,
            static_cast<int64_t>(static_cast<double>(level->gold_ / 100.0f) * static_cast<double>(rest)));
  EXPECT_GT(o.manager->level_reward_gold_, 0);
  EXPECT_NE(o.popup->add_gold_text_->GetText().find(Nix::ConvertGold(o.manager->level_reward_gold_)),
            std::string::npos);
  // The welcome says the total it pays and the time away; the board's share and the bonus are its parts.
  EXPECT_EQ(o.popup->content_text_->GetText(), "You were away for 01h 00m 00s. Your board earned " +
                                                   Nix::ConvertGold(rest + o.manager->level_reward_gold_) +
                                                   " gold in all.");
  EXPECT_EQ(o.popup->add_gold_text_->GetText(), "Board: " + Nix::ConvertGold(rest) + " gold\nLevel bonus: +" +
                                                    Nix::ConvertGold(o.manager->level_reward_gold_) + " gold");
  EXPECT_EQ(o.popup->ad_text_->GetText(), "Double all of it for 200 gems");
}

// The bonus is the booster's rate times the part of the absence it covered. Gold that ended 20
// minutes ago ran 40 of the 60 minutes, so it adds 40 * 0.2 / 60, about 0.133 of the share. One
// that ended 60 minutes ago covered none of it.
TEST(OfflineEarningsTest, BoosterBonusesCountTheShareOfTheAbsenceTheyRan) {
  using T = AD_BOOSTER_EVENT;
  struct Case {
    const char* name;
    T type;
    double ended_minutes_ago;  // negative: still running
    double factor;
  } cases[] = {
      {"gold still running", T::Ad_Booster_Gold, -30, 0.2},
      {"signal still running", T::Ad_Booster_Elec, -30, 0.5},
      {"battery still running", T::Ad_Booster_Battery, -30, 0.25},
      {"gold ended 20 of 60 minutes ago", T::Ad_Booster_Gold, 20, 40.0 * 0.2 / 60.0},
      {"signal ended 20 of 60 minutes ago", T::Ad_Booster_Elec, 20, 40.0 * 0.5 / 60.0},
      {"battery ended 20 of 60 minutes ago", T::Ad_Booster_Battery, 20, 40.0 * 0.25 / 60.0},
      {"gold ended before the absence", T::Ad_Booster_Gold, 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OfflineScene o;
    // The minutes are subtracted from now, so -30 puts the end half an hour ahead.
    o.SetBoosterEnd(c.type, o.Now() - std::chrono::duration_cast<engine::DeviceTime::duration>(
                                          std::chrono::duration<double>(c.ended_minutes_ago * 60)));
    o.manager->DormantGoldCalculate(60);
    const int64_t rest = o.manager->rest_reward_gold_;
    ASSERT_GT(rest, 0);
    // The first check allows one coin either way and shows whether the rate is right; the next
    // pins the exact float product and its truncation.
    EXPECT_NEAR(static_cast<double>(o.manager->booster_reward_gold_), c.factor * static_cast<double>(rest), 1.0);
    EXPECT_EQ(o.manager->booster_reward_gold_,
              static_cast<int64_t>(static_cast<float>(c.factor) * static_cast<float>(rest)));
  }
}

TEST(OfflineEarningsTest, PlainPaysTheTotalOnceDoubledTwiceAndNothingWithoutAShare) {
  OfflineScene o;
  o.SetBoosterEnd(AD_BOOSTER_EVENT::Ad_Booster_Gold, o.Now() + std::chrono::hours(1));
  o.manager->DormantGoldCalculate(60);
  const int64_t rest = o.manager->rest_reward_gold_;
  ASSERT_GT(rest, 0);
  EXPECT_EQ(o.manager->booster_reward_gold_, static_cast<int64_t>(0.2f * static_cast<float>(rest)))
      << "a running gold booster adds its fifth to the share";
  const int64_t total = rest + o.manager->level_reward_gold_ + o.manager->booster_reward_gold_;
  const int64_t before = o.s.board->Current_Have_Gold();
  o.popup->OnClickNormalReward();
  EXPECT_EQ(o.s.board->Current_Have_Gold(), before + total);

  o.manager->DormantGoldCalculate(60);
  // Summed afresh, because the first calculation left remainders in the gauges and the second
  // share may differ.
  const int64_t again = o.manager->rest_reward_gold_ + o.manager->level_reward_gold_ + o.manager->booster_reward_gold_;
  o.s.board->Current_Have_Gem(1000);
  o.s.Run(1.2);
  o.popup->OnClickDoubleRewardGem();
  // The doubled answer pays twice the second total in one go, not on top of a plain payment.
  EXPECT_EQ(o.s.board->Current_Have_Gold(), before + total + 2 * again);

  // Nothing earned: the popup still opens, and taking it pays nothing.
  for (const auto& [slot, saved] : o.Game().save_module_map_) saved->active_module_slot_ = 0;
  o.s.Run(1.2);
  o.manager->DormantGoldCalculate(60);
  EXPECT_EQ(o.manager->rest_reward_gold_, 0);
  EXPECT_EQ(o.manager->booster_reward_gold_, 0) << "a new check forgets the last one's bonus";
  EXPECT_TRUE(o.popup->IsShown());
  const int64_t now = o.s.board->Current_Have_Gold();
  o.popup->OnClickNormalReward();
  EXPECT_EQ(o.s.board->Current_Have_Gold(), now);
}

// When the check can't be trusted to pay, it must stop before touching anything: no popup, and no
// gauge moved, or the player would lose those minutes unpaid.
TEST(OfflineEarningsTest, NothingWithoutServerTimeOrWithAnUnknownBatteryOrBoard) {
  {
    BoardTestScene s;  // no time source has answered
    auto* manager = s.scene->CreateObject("Game_Manager")->AddComponent<Game_Manager>();
    s.Play();
    manager->DormantCheck(3600);
    EXPECT_FALSE(s.ui->popup_reward_->IsShown());
  }
  struct Case {
    // Serves as both the trace label and the exact log text expected. The texts differ, so a line
    // left by one case can't satisfy the other.
    const char* line;
    void (*spoil)(Game_Data&);
  } cases[] = {
      {"DormantCheck batteryinfo null -> 999", [](Game_Data& d) { d.battery_key_ = 999; }},
      {"DormantCheck board null -> 999", [](Game_Data& d) { d.board_key_ = 999; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    OfflineScene o;
    // Taken before the key is spoiled, and compared in the same map order afterwards.
    std::vector<int> gauges;
    for (const auto& [slot, saved] : o.Game().save_module_map_) gauges.push_back(saved->current_supply_gauge_);
    c.spoil(o.Game());
    o.manager->DormantCheck(3600);
    EXPECT_FALSE(o.popup->IsShown());
    bool logged = false;
    for (const auto& line : engine::Log::Recent(50)) logged |= line.text == c.line;
    EXPECT_TRUE(logged);
    std::vector<int> after;
    for (const auto& [slot, saved] : o.Game().save_module_map_) after.push_back(saved->current_supply_gauge_);
    EXPECT_EQ(after, gauges) << "no gauge moves";
  }
}

}  // namespace
