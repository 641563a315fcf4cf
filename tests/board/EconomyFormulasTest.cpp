// The economy's numbers: payouts, prices, line levels, repair rewards and
// times, the reassemble value, experience per kind.

#include <gtest/gtest.h>

#include <memory>

#include "tests/board/BoardTestScene.h"

namespace {

// A module row with the numbers the formulas read.
std::shared_ptr<Module_Info> Row(int32_t key, int64_t reward, float p1, uint8_t gauge, uint8_t generation = 1) {
  // Fields not passed in, such as costs, level caps and the links to neighbouring modules, keep
  // the defaults of Module_Info, so a test that depends on them sets them on the returned row
  // before adding it.
  auto row = std::make_shared<Module_Info>();
  row->module_key_ = key;
  row->module_type_ = "test";
  row->reward_gold_ = reward;
  row->property_1_ = p1;
  row->supply_gauge_ = gauge;
  row->generation_ = generation;
  return row;
}

// Each test gets its own scene on board 1, so rows, bonuses and board changes made by one test
// never reach the next.
class EconomyTest : public ::testing::Test {
 protected:
  BoardTestScene s{1};
  // Bound to an object the scene owns, so s has to stay declared above it: members are initialised
  // in declaration order.
  Module_Manager& m = *s.modules;
  void Add(std::shared_ptr<Module_Info> row) {
    // Read before the call below, because the order in which arguments are evaluated is not fixed
    // and the row could already be moved from when its key is read.
    const int32_t key = row->module_key_;
    // ASSERT leaves only this helper. The failure is recorded, but the calling test runs on
    // without the row.
    ASSERT_TRUE(m.module_map_.Add(key, std::move(row)));
  }
};

// Every level above the first adds a share of the base reward, the sum is multiplied by the gauge,
// and the fraction is dropped at the end. In the last row ten extra levels add 10 × 1000, as a P1
// of 1 does not shrink them. The two large rewards show that the sum passes through a float: near
// 123 million floats lie 8 apart, so even a level 1 payout comes back changed.
TEST_F(EconomyTest, RewardGoldFollowsLevelGaugeAndFloatPrecision) {
  struct Case {
    int64_t reward;
    float p1;
    uint8_t gauge, level;
    int64_t gold;
  } cases[] = {
      {10, 2, 5, 3, 62},                    // (10 + 20 / 8) × 5 = 62.5
      {10, 2, 5, 1, 50},                    // level 1: R × S
      {10, 2, 5, 0, 50},                    // level 0 counts as 1
      {7, 3, 4, 1, 28},                     //
      {123'456'789, 2, 1, 1, 123'456'792},  // the nearest float
      {16'777'217, 2, 1, 1, 16'777'216},    // 2^24 + 1 is not a float
      {1'000, 1, 3, 11, 33'000},            // (1000 + 10000) × 3
  };
  // Raised before each use, so every case adds a row under a key of its own.
  int32_t key = 9000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    Add(Row(++key, c.reward, c.p1, c.gauge));
    // Starts at a value the call must replace, so the check for 0 also proves that lost is
    // written.
    int64_t lost = -1;
    EXPECT_EQ(m.GetRewardGold(key, c.level, lost), c.gold);
    EXPECT_EQ(lost, 0);
  }
}

// The payout is 1000 × (1 − distance / 10), never below zero. Board 1 with a module of generation
// 4 is three away: 700 paid, 300 lost. At a distance of 14 the factor would be negative, so
// nothing is paid and the loss stops at the full 1000.
TEST_F(EconomyTest, RewardGoldLosesATenthPerGenerationAway) {
  // Distance counts the same on either side: a module newer than the board
  // loses as much as one as much older, and none is paid more for it.
  struct Case {
    int32_t board_key;  // board n is of generation n
    uint8_t generation;
    int64_t gold, lost;
  } cases[] = {
      {1, 1, 1000, 0},  {1, 2, 900, 100}, {1, 4, 700, 300}, {1, 11, 0, 1000}, {1, 15, 0, 1000},
      {3, 1, 800, 200}, {3, 2, 900, 100}, {3, 3, 1000, 0},  {3, 4, 900, 100}, {3, 5, 800, 200},
      {5, 1, 600, 400}, {1, 5, 600, 400}, {5, 4, 900, 100},
  };
  int32_t key = 9100;
  for (const Case& c : cases) {
    SCOPED_TRACE("board " + std::to_string(c.board_key) + ", module of generation " +
                 std::to_string(static_cast<int>(c.generation)));
    // Swaps only the static row of the board, which is where the payout takes the board's
    // generation from. The rest of the scene stays as it was built for board 1.
    ASSERT_TRUE(s.boards->GetBoardInfo(c.board_key, s.board->init_static_board_info_));
    Add(Row(++key, 1000, 2, 1, c.generation));
    int64_t lost = -1;
    const int64_t gold = m.GetRewardGold(key, 1, lost);
    EXPECT_EQ(gold, c.gold);
    EXPECT_EQ(lost, c.lost);
    // Holds for every distance: what is not paid is reported as lost, so no gold disappears
    // between the two figures.
    EXPECT_EQ(gold + lost, 1000);
  }
}

// The percentages are added up first and multiplied in once. The last row gives 1 + 0.25 + 0.2 +
// 1.5 = 2.95, hence 295; multiplying the reassemble bonus separately would give 1.45 × 2.5, or
// 362.
TEST_F(EconomyTest, RewardGoldMultipliesBuffBoosterAndReassembleBonus) {
  Add(Row(9200, 100, 2, 1));
  struct Case {
    int32_t buff;
    bool booster;
    int32_t reassemble;
    int64_t gold;
  } cases[] = {
      {0, false, 0, 100},   {50, false, 0, 150}, {50, true, 0, 170},  // t = 1.7
      {0, false, 50, 150},                                            // a 50 % bonus adds half
      {25, true, 150, 295},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    s.events->bonus_switch_buff_map_[Buff_Type::add_gold] = c.buff;
    // All three bonuses are written in every case, the booster back to 0 when it is off, so
    // nothing carries over from the row before.
    s.events->ad_booster_value_ = c.booster ? static_cast<int32_t>(AD_BOOSTER_EVENT::Ad_Booster_Gold) : 0;
    s.Game().reassemble_add_gold_ = c.reassemble;
    int64_t lost = 0;
    EXPECT_EQ(m.GetRewardGold(9200, 1, lost), c.gold);
  }
}

TEST_F(EconomyTest, UnknownModulesAndAMissingBoardPayAndCostNothing) {
  // Nonzero on purpose: the zeros expected below must come from the calls themselves.
  int64_t lost = 7, ad = 7, normal = 7;
  EXPECT_EQ(m.GetRewardGold(1, 1, lost), 0);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(m.GetNeedLevelUpGold(1, 3), 0);
  EXPECT_EQ(m.GetNeedBuyGold(1), 0);
  // With no row there is no line to add up, so the level passed in comes back alone.
  EXPECT_EQ(m.TotalLevel(1, 4), 4);
  EXPECT_EQ(m.GenerationTotalLevel(1), 0);
  EXPECT_FALSE(m.GetRepairRewardGold(1, 1, BreakdownType::Module_Failure, ad, normal));
  EXPECT_EQ(ad, 0);
  EXPECT_EQ(normal, 0);

  // The row has to exist here, otherwise the zero would come from the unknown key and not from the
  // missing board.
  Add(Row(9300, 10, 2, 1));
  s.boards->main_board_.Reset();
  EXPECT_EQ(m.GetRewardGold(9300, 1, lost), 0) << "no board";
}

// The price is (level − 1) to the power of P2, times a factor, plus the base cost. The factor in
// these rows works out as cost × P3 / 72: 100 × 36 / 72 = 50 and 50 × 18 / 72 = 12.5. With P2 at
// 1.5 and level 5, 4^1.5 = 8, so 8 × 50 + 100 = 500.
TEST_F(EconomyTest, LevelUpPriceGrowsWithThePowerOfTheLevel) {
  struct Case {
    int64_t cost;
    float p2, p3;
    uint8_t level;
    int64_t price;
  } cases[] = {
      {100, 2, 36, 3, 300},                            // 2² × 50 + 100
      {100, 2, 36, 1, 100},                            // level 1: the base whatever P2 and P3
      {100, 7, 99, 1, 100},                            //
      {100, 2, 0, 9, 100},                             // P3 0: the base at every level
      {100, 1.5f, 36, 5, 500}, {50, 2, 18, 10, 1062},  // 81 × 12.5 + 50, truncated
  };
  int32_t key = 9400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    auto row = Row(++key, 1, 2, 1);
    row->lvup_cost_ = c.cost;
    row->property_2_ = c.p2;
    row->property_3_ = c.p3;
    Add(row);
    EXPECT_EQ(m.GetNeedLevelUpGold(key, c.level), c.price);
  }
}

// TotalLevel adds the level caps of all predecessors to the level given, so C at level 3 is 10 +
// 10 + 3 = 23. GenerationTotalLevel takes the caps of the predecessors, of the module itself and
// of the successors that share its generation.
TEST_F(EconomyTest, LineLevelsCountPredecessorsAndSameGenerationSuccessors) {
  // A (G1, 10) → B (G1, 10) → C (G2, 12) → D (G2, 12)
  auto a = Row(9501, 1, 2, 1, 1), b = Row(9502, 1, 2, 1, 1), c = Row(9503, 1, 2, 1, 2), d = Row(9504, 1, 2, 1, 2);
  a->lv_max_ = b->lv_max_ = 10;
  c->lv_max_ = d->lv_max_ = 12;
  // The line is stored in both directions, so each link is set twice, forwards here and backwards
  // below. The two ends keep their default on the open side.
  a->change_module_key_ = 9502, b->change_module_key_ = 9503, c->change_module_key_ = 9504;
  b->prev_md_ = 9501, c->prev_md_ = 9502, d->prev_md_ = 9503;
  for (auto& row : {a, b, c, d}) Add(row);

  EXPECT_EQ(m.TotalLevel(9501, 3), 3);
  EXPECT_EQ(m.TotalLevel(9503, 3), 23);
  EXPECT_EQ(m.TotalLevel(9504, 1), 33);
  EXPECT_EQ(m.GenerationTotalLevel(9501), 20);  // A and B, not C
  EXPECT_EQ(m.GenerationTotalLevel(9503), 44);  // A, B, C, D
  EXPECT_EQ(m.GenerationTotalLevel(9504), 44);

  // A line that loops in the data still answers.
  a->prev_md_ = 9504;
  // A now has D before it, which closes a ring. The exact sum is left open; what matters is that
  // the walk back ends and still counts predecessors.
  EXPECT_GT(m.TotalLevel(9501, 1), 1);
}

// The factor k is 0.8 for a failure, 1.2 for heating and 1.0 for a delay, and watching an ad
// doubles the result. Breakdowns of the battery or the board are not a module's: the call returns
// false, both amounts become 0 and the time is -1.
TEST_F(EconomyTest, ModuleRepairRewardsAndTimesByBreakdown) {
  auto row = Row(9600, 10, 2, 1);
  row->repair_cost_ = 20;
  Add(row);
  struct Case {
    BreakdownType type;
    bool known;
    int64_t normal;
    int32_t time;
  } cases[] = {
      // k × 20 × ((2 × 10) / 8 + 10) at level 3
      {BreakdownType::Module_Failure, true, 200, 60},  // 0.8: 16 × 12.5
      {BreakdownType::Module_Heating, true, 300, 120}, {BreakdownType::Module_Delay, true, 250, 30},
      {BreakdownType::Battery_Heating, false, 0, -1},  {BreakdownType::Board_Flooding, false, 0, -1},
      {BreakdownType::None_Type, false, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    int64_t ad = -1, normal = -1;
    EXPECT_EQ(m.GetRepairRewardGold(9600, 3, c.type, ad, normal), c.known);
    EXPECT_EQ(normal, c.normal);
    EXPECT_EQ(ad, c.normal * 2);
    EXPECT_EQ(Module_Manager::GetRepairTime(c.type), c.time);
  }
}

TEST_F(EconomyTest, AutomaticRepairTimesLessTheLevelsRepairBuff) {
  struct Case {
    BreakdownType type;
    int32_t seconds;
  } cases[] = {
      {BreakdownType::Module_Failure, 180},    {BreakdownType::Module_Heating, 600},
      {BreakdownType::Module_Delay, 300},      {BreakdownType::Battery_Heating, 300},
      {BreakdownType::Battery_Discharge, 600}, {BreakdownType::Battery_Delay, 180},
      {BreakdownType::Board_Flooding, 600},    {BreakdownType::Board_Screen_Breakage, 300},
      {BreakdownType::None_Type, 0},
  };
  // No level is held yet, as the scene has not been put into play, so these are the full times.
  for (const Case& c : cases) EXPECT_EQ(s.events->GetAutoRepairTime(c.type), c.seconds);

  auto level = std::make_shared<Level_Data>();
  level->key_ = 5;
  // A percentage taken off the time: 600 becomes 540 and 180 becomes 162.
  level->repair_buff_ = 10;
  s.board->level_data_ = level;
  EXPECT_EQ(s.events->GetAutoRepairTime(BreakdownType::Module_Heating), 540);
  EXPECT_EQ(s.events->GetAutoRepairTime(BreakdownType::Battery_Delay), 162);
  level = std::make_shared<Level_Data>();
  level->repair_buff_ = 0;
  s.board->level_data_ = level;
  EXPECT_EQ(s.events->GetAutoRepairTime(BreakdownType::Module_Heating), 600);
}

TEST_F(EconomyTest, BatteryAndBoardRepairRewardsGrowWithTheBoughtModules) {
  // The shipped first game: cpu and ram bought at level 1, four slots for sale.
  // Battery 1: generation 1, grade 1: 3 × (2 × 2^4) = 96 per unit of property.
  EXPECT_EQ(s.boards->GetBatteryRepairReward(1, 1.0f), 96);
  // 96 × 1.2 = 115.2, and the fraction is dropped.
  EXPECT_EQ(s.boards->GetBatteryRepairReward(1, 1.2f), 115);
  EXPECT_EQ(s.boards->GetBatteryRepairReward(999, 1.0f), 0);
  // Board 1: 2 × (1 × 2)² = 8; levels of modules for sale do not count.
  EXPECT_EQ(s.boards->GetBoardRepairReward(1, 1.0f), 8);
  // Changes the level in the saved progress, which the reward reads. The bought levels now add up
  // to 4 + 1 = 5, whose square is the 25 below.
  s.Game().save_module_map_.Find("cpu")->get()->current_level_ = 4;
  EXPECT_EQ(s.boards->GetBoardRepairReward(1, 1.2f), 60);  // 1.2 × 2 × 25
  EXPECT_EQ(s.boards->GetBoardRepairReward(999, 1.0f), 0);
}

// Whole thousands only, so 2,999 gives 2 and anything under 1,000 gives nothing. The function is
// static and takes the points from the current game's progress.
TEST_F(EconomyTest, ReassembleValueIsOnePerThousandTp) {
  for (auto [tp, value] : {std::pair<int64_t, int32_t>{0, 0}, {999, 0}, {2'999, 2}, {3'000, 3}, {1'234'567, 1'234}}) {
    s.Game().accumulate_techinical_point = tp;
    EXPECT_EQ(Board_Manager::GetCurrentReassembleRewardValue(), value) << tp;
  }
}

// Needs no scene, as the function is static and depends on its arguments alone. A Common_Booster
// unit is worth 7, so two give 14, and a kind outside the list is worth 0.
TEST(ExperienceTest, EachKindIsWorthItsAmountPerUnit) {
  struct Case {
    Exp_type type;
    int32_t value, exp;
  } cases[] = {{Exp_type::Common_Repair, 1, 2},    {Exp_type::Common_Booster, 2, 14},
               {Exp_type::Common_Gold, 3, 3},      {Exp_type::Common_Tp, 12, 12},
               {Exp_type::Battery_Charge, 1, 4},   {Exp_type::Battery_Fast_Charge, 1, 4},
               {Exp_type::Battery_Upgrade, 1, 15}, {Exp_type::Battery_Booster, 1, 10},
               {Exp_type::Board_Upgrade, 1, 500},  {static_cast<Exp_type>(42), 5, 0}};
  for (const Case& c : cases) EXPECT_EQ(Event_Manager::GetExpValue(c.type, c.value), c.exp);
}

}  // namespace
