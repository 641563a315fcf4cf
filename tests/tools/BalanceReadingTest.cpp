// What the balance tools read: amounts as the screen shows them, the
// battery's pace as its numbers move, and the measures the report takes of a
// run's CSV.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tools/BalanceRun.h"
#include "app/tools/BatteryWatch.h"
#include "app/tools/ModuleLines.h"
#include "app/tools/ShownGold.h"
#include "flow/Nix.h"
#include "tests/assets/AssetFiles.h"

namespace {

TEST(ShownGoldTest, ReadsBackWhatConvertGoldWritesToItsPrecision) {
  struct Case {
    int64_t amount, precision;
  } cases[] = {{0, 0},
               {7, 0},
               {12'345, 0},
               {1'000'000'000, 0},
               {1'000'000'001, 1'000},
               {987'654'321'987, 1'000},
               {5'000'000'000'000, 1'000'000},
               {12'345'678'901'234'567, 1'000'000'000}};
  for (const Case& c : cases) {
    const std::string shown = Nix::ConvertGold(c.amount);
    EXPECT_NEAR(static_cast<double>(ShownGold("Reward: " + shown)), static_cast<double>(c.amount),
                static_cast<double>(c.precision))
        << shown;
  }
  EXPECT_EQ(ShownGold("Repair time 01:00\nReward 4,034"), 4'034) << "the last number counts";
  EXPECT_EQ(ShownGold("no amount"), 0);
}

TEST(ShownGoldTest, ReadsEveryAmountOfALineInItsOrder) {
  struct Case {
    const char* text;
    std::vector<int64_t> amounts;
  } cases[] = {
      {"Income: 1,234 gold per fill (123 less for the generation gap)", {1'234, 123}},
      {"Costs <color=red>2,500k</color> gold, earns 45 gold per fill", {2'500'000, 45}},
      {"Cost: 1,000, then more", {1'000}},  // a comma after the number ends it
      {"08h 00m 00s", {8, 0, 0}},
      {"nothing here", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownAmounts(c.text), c.amounts) << c.text;
}

// A run's rows as the autoplayer writes them (only the columns read here).
BalanceRun RunOf(const std::string& rows) {
  ScratchDir dir;
  const auto csv = dir.path() / "run.csv";
  std::ofstream(csv) << "active_s,world_s,generation,gold_per_min,since_purchase_s,saving_for,event\n" << rows;
  return BalanceRun::Read("run", csv, dir.path() / "none.json");
}

TEST(BalanceRunTest, ARepairIsWeighedAgainstTheLastFiveMinutesOfIncome) {
  // Five minutes earning 100 to 500 a minute (mean 300), then a minute of 6,000
  // that pushes the first one out: a repair of 900 after each.
  const BalanceRun run = RunOf(
      "60,60,1,100,0,,\n120,120,1,200,0,,\n180,180,1,300,0,,\n240,240,1,400,0,,\n300,300,1,500,0,,\n"
      "310,310,1,0,0,,repair Module_Failure 900\n360,360,1,6000,0,,\n370,370,1,0,0,,repair Board_Flooding 900\n");
  const auto repairs = run.Repairs();
  ASSERT_EQ(repairs.size(), 2u);
  EXPECT_EQ(repairs[0].kind, "Module_Failure");
  EXPECT_DOUBLE_EQ(repairs[0].per_minute, 300);
  EXPECT_DOUBLE_EQ(repairs[0].Minutes(), 3);
  EXPECT_EQ(repairs[1].kind, "Board_Flooding");
  EXPECT_DOUBLE_EQ(repairs[1].per_minute, (200 + 300 + 400 + 500 + 6000) / 5.0);
}

TEST(BalanceRunTest, AStretchEndsAtAPurchaseOrADecisionAndOnlyAPurchaseEndsAPurchaseStretch) {
  // No purchase for 20 minutes; a repair chosen at minute 8 and a booster at minute 14.
  const BalanceRun run = RunOf(
      "0,0,1,0,0,,\n300,300,1,0,300,,\n480,480,1,0,480,,repair Module_Delay 10\n720,720,1,0,720,,\n"
      "840,840,1,0,840,,booster BoosterGold\n1200,1200,1,0,1200,,\n1260,1260,1,0,0,,\n");
  EXPECT_DOUBLE_EQ(run.Waits().front().seconds, 1200);
  const auto decisions = run.DecisionWaits();
  ASSERT_FALSE(decisions.empty());
  EXPECT_DOUBLE_EQ(decisions.front().seconds, 480) << "from the start to the repair";
  EXPECT_DOUBLE_EQ(decisions[1].seconds, 360) << "from the booster to the purchase";
}

TEST(ModuleLinesTest, AModuleCountsTheTopLevelsOfItsLineBeforeIt) {
  const ModuleLines lines(std::filesystem::path(ZORVIK_SOURCE_DIR) / "resources" / "Data");
  struct Case {
    int32_t key;
    int level, total;
  } cases[] = {{1011, 4, 4},     // the first of its line
               {1012, 3, 13},    // after 1011's 10 levels
               {2012, 3, 33},    // 1011, 1012 and 2011 before it
               {3011, 1, 41},    // four tiers of ten
               {999, 7, 7}};     // not in the table
  for (const Case& c : cases) EXPECT_EQ(lines.TotalLevel(c.key, c.level), c.total) << c.key;
}

TEST(BatteryWatchTest, LearnsThePacesFromTheNumbersAndOnlyFromLooksThatShowThem) {
  BatteryWatch w;
  // Never watched: no pace at all.
  EXPECT_FALSE(w.Drain());
  EXPECT_FALSE(w.Charge());
  EXPECT_FALSE(w.PerTap());

  // Running: 6 a signal every 3 s, looked at every 2 s (the falls come in steps).
  const double running[][2] = {{0, 600}, {2, 594}, {4, 594}, {6, 588}, {8, 582}, {10, 582}, {12, 576}};
  for (const auto& look : running) w.Look(1, look[0], look[1], false);
  ASSERT_TRUE(w.Drain());
  EXPECT_NEAR(*w.Drain(), 2.0, 0.05);
  EXPECT_FALSE(w.Charge()) << "never seen empty";

  // A fast charge while it runs is no pace: the drain stays.
  w.Look(1, 14, 600, false);
  w.Look(1, 16, 596, false);
  EXPECT_NEAR(*w.Drain(), 2.0, 0.05);

  // Empty at 20 s (the switch to empty counts for neither), then 7 every 3 s and taps.
  w.Look(1, 20, 0, true);
  const double recharging[][2] = {{22, 30}, {24, 55}, {26, 85}, {28, 110}, {30, 140}, {32, 170}};
  for (const auto& look : recharging) w.Look(1, look[0], look[1], true);
  ASSERT_TRUE(w.Charge());
  EXPECT_NEAR(*w.Charge(), 170.0 / 12, 0.1);
  w.Tapped(10, 170, 200);
  ASSERT_TRUE(w.PerTap());
  EXPECT_DOUBLE_EQ(*w.PerTap(), 3);
  w.Tapped(10, 200, 200);
  EXPECT_DOUBLE_EQ(*w.PerTap(), 3) << "a burst that added nothing (full already) tells nothing";

  // A new board spends and charges at its own pace: all is learnt again.
  w.Look(2, 40, 800, false);
  EXPECT_FALSE(w.Drain());
  EXPECT_FALSE(w.Charge());
  EXPECT_FALSE(w.PerTap());
}

TEST(BatteryWatchTest, TheLatestPaceWeighsMostSoABoosterShowsSoon) {
  BatteryWatch w;
  double remain = 100'000, t = 0;
  for (; t < 1800; t += 2) w.Look(1, t, remain -= 4, false);  // half an hour at 2 a second
  EXPECT_NEAR(*w.Drain(), 2.0, 1e-6);
  for (const double until = t + 300; t < until; t += 2) w.Look(1, t, remain -= 8, false);  // then 4 a second
  EXPECT_GT(*w.Drain(), 3.0) << "after one half-life the new pace is most of it";
  EXPECT_LT(*w.Drain(), 4.0);
}

}  // namespace
