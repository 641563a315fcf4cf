/*
 * Checks the breakdown, bonus and experience rules of Event_Manager against worked numbers. Apart
 * from the experience test, the tests build an Engine and take the manager from Instance(); one
 * frame then loads its two JSON tables, while some tests call the loader or fill the maps
 * themselves. Base chances sit in event_fixed_map_, extras caused by other breakdowns in
 * event_add_map_ and bonuses in bonus_switch_buff_map_, and a roll adds the three up. Where a loop
 * runs its cases on one manager, the maps carry over unless the loop rewrites them, so the order
 * of such cases matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "data/CommonValue.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "events/Event_Manager.h"
#include "flow/Singleton.h"
#include "tests/data/TempResources.h"
#include "ui/LocalizationManager.h"

using ::testing::ElementsAre;

TEST(EventManagerTest, LoadsBothTablesWhenItStarts) {
  TempResources res;
  res.Write("Data/EventData", R"({"event_infos_":[
    {"key_":1,"type_":"board","sub_type_":3,"gne_1_":100,"gne_3_":250,"gne_5_":-1},
    {"key_":2,"type_":"bonus","sub_type_":1,"gne_1_":1001}]})");
  res.Write("Data/BuffData", R"({"buffs_":[{"key_":1001,"type_":1,"value_":5}]})");
  engine::Engine engine;
  auto* events = Event_Manager::Instance();
  // The tables are read during this frame, so both files have to be written before it.
  engine.Frame();

  std::vector<int> keys;
  for (auto& [key, row] : events->event_data_map_) keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre(1, 2));
  const auto& board = **events->event_data_map_.Find(1);
  EXPECT_EQ(board.type_, "board");
  EXPECT_EQ(board.sub_type_, 3);
  EXPECT_EQ(board.gne_3_, 250);
  EXPECT_EQ(board.gne_5_, -1);
  // The first row has no gne_2_ in its JSON: an absent column reads as 0, while the -1 written for
  // gne_5_ is kept as it stands.
  EXPECT_EQ(board.gne_2_, 0);
  const auto& buff = **events->buff_data_map_.Find(1001);
  EXPECT_EQ(buff.type_, 1);
  EXPECT_EQ(buff.value_, 5);
  EXPECT_TRUE(ErrorLines().empty());
}

// The two tables fail independently: a broken event text still leaves the buff row loaded, and the
// reverse. A missing file counts as an empty table without an error. A repeated key is reported
// too, but the table keeps one row for it, so the last case expects one error and one event row.
TEST(EventManagerTest, OnlyAnUnreadableTextIsAnError) {
  struct Case {
    const char* events;  // null: missing
    const char* buffs;
    std::vector<std::string> errors;
    std::size_t event_rows, buff_rows;
  } cases[] = {
      {nullptr, nullptr, {}, 0, 0},
      {"{broken", R"({"buffs_":[{"key_":1}]})", {"LoadEventData load error"}, 0, 1},
      {R"({"event_infos_":[{"key_":1}]})", "[]", {"LoadEventData load error"}, 1, 0},
      {R"({"event_infos_":[{"key_":1},{"key_":1}]})", nullptr, {"LoadEventData load error"}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.events ? c.events : "(missing)") + " / " + (c.buffs ? c.buffs : "(missing)"));
    TempResources res;
    if (c.events) res.Write("Data/EventData", c.events);
    if (c.buffs) res.Write("Data/BuffData", c.buffs);
    engine::Engine engine;
    auto* events = Event_Manager::Instance();
    // Called directly, with no frame before it. A frame would load the tables as well, and each
    // error would then be logged more than once.
    events->LoadEventData();
    EXPECT_EQ(ErrorLines(), c.errors);
    EXPECT_EQ(events->event_data_map_.Size(), c.event_rows);
    EXPECT_EQ(events->buff_data_map_.Size(), c.buff_rows);
  }
}

// ---- breakdown chances ----

namespace {

// The order matters twice. The lists of eight numbers in these tests follow it position by
// position, and it is the order in which a roll walks through the bands. Inserting or moving a
// type shifts the meaning of each expected list below.
constexpr BreakdownType kTypes[] = {
    BreakdownType::Module_Failure,  BreakdownType::Module_Heating,        BreakdownType::Module_Delay,
    BreakdownType::Battery_Heating, BreakdownType::Battery_Discharge,     BreakdownType::Battery_Delay,
    BreakdownType::Board_Flooding,  BreakdownType::Board_Screen_Breakage,
};

std::vector<int32_t> Chances(const std::map<BreakdownType, int32_t>& map) {
  std::vector<int32_t> out;
  // at() throws when a type has no entry, so a map that lost one of the eight types fails the test
  // instead of reading as 0.
  for (BreakdownType type : kTypes) out.push_back(map.at(type));
  return out;
}

}  // namespace

TEST(EventChanceTest, StartsWithTheBaseChancesAndTakesEachGenerationsFromTheTable) {
  engine::Engine engine;
  auto* events = Event_Manager::Instance();
  // Read before the first frame: the base chances come with the manager itself and do not depend
  // on a table.
  EXPECT_THAT(Chances(events->event_fixed_map_), ElementsAre(500, 100, 200, 200, 100, 100, 300, 500));
  EXPECT_THAT(Chances(events->event_add_map_), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0));
  engine.Frame();  // the shipped tables
  struct Case {
    int32_t generation;
    std::vector<int32_t> chances;
  } cases[] = {
      {1, {250, 50, 100, 100, 50, 50, 150, 250}},
      {2, {375, 75, 150, 150, 75, 75, 225, 375}},
      {3, {500, 100, 200, 200, 100, 100, 300, 500}},
      {4, {550, 110, 220, 220, 110, 110, 330, 550}},
      {5, {600, 120, 240, 240, 120, 120, 360, 600}},
      // Outside 1 to 5 nothing changes: the previous generation's stay.
      {0, {600, 120, 240, 240, 120, 120, 360, 600}},
      {6, {600, 120, 240, 240, 120, 120, 360, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generation);
    // The calls build on each other. Generation 5 leaves 600 for the first type, and the later
    // calls with 0 and 6 must find that same 600, so those two cases have to stay behind the
    // fifth.
    events->SetEventData(c.generation);
    EXPECT_EQ(Chances(events->event_fixed_map_), c.chances);
  }
}

// A row changes a chance if its type_ is "board" and its sub_type_ names one of the eight types.
// Here sub_type_ 3 is the third type, so 200 becomes 250. The bonus row and sub_type_ 9 both carry
// 999, which must not turn up anywhere.
TEST(EventChanceTest, TypesWithoutABoardRowKeepTheirChance) {
  TempResources res;
  res.Write("Data/EventData", R"({"event_infos_":[
    {"key_":1,"type_":"board","sub_type_":3,"gne_3_":250},
    {"key_":2,"type_":"bonus","sub_type_":1,"gne_3_":999},
    {"key_":3,"type_":"board","sub_type_":9,"gne_3_":999}]})");
  engine::Engine engine;
  auto* events = Event_Manager::Instance();
  engine.Frame();
  events->SetEventData(3);
  EXPECT_THAT(Chances(events->event_fixed_map_), ElementsAre(500, 100, 250, 200, 100, 100, 300, 500));
}

// A roll belongs to the first type whose running sum is not below it. The base chances sum to 500,
// 600, 800, 1000, 1100, 1200, 1500 and 2000, so 500 is still the first type and 501 the second,
// and anything above 2000 is no breakdown. A buff of 275 widens all eight bands: the second ends
// at 600 + 2 * 275 = 1150 and the last at 2000 + 8 * 275 = 4200. An extra of 1000 on the fourth
// type moves its end from 1000 to 2000 and shifts the later bands by the same amount.
TEST(EventChanceTest, TheRollTakesCumulativeBandsOverTenThousand) {
  engine::Engine engine;
  auto* events = Event_Manager::Instance();
  struct Case {
    const char* name;
    std::vector<int32_t> base, extra;
    int32_t buff;
    std::vector<std::pair<int32_t, BreakdownType>> rolls;
  } cases[] = {
      {"base chances",
       {500, 100, 200, 200, 100, 100, 300, 500},
       {0, 0, 0, 0, 0, 0, 0, 0},
       0,
       {{0, BreakdownType::Module_Failure},
        {500, BreakdownType::Module_Failure},
        {501, BreakdownType::Module_Heating},
        {600, BreakdownType::Module_Heating},
        {601, BreakdownType::Module_Delay},
        {1501, BreakdownType::Board_Screen_Breakage},
        {2000, BreakdownType::Board_Screen_Breakage},
        {2001, BreakdownType::None_Type},
        {9999, BreakdownType::None_Type}}},
      // Nothing at all still breaks a module when the roll is 0.
      {"all zero",
       {0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0},
       0,
       {{0, BreakdownType::Module_Failure}, {1, BreakdownType::None_Type}}},
      // The buff is added once per type, on top of the running sum.
      {"buff 275",
       {500, 100, 200, 200, 100, 100, 300, 500},
       {0, 0, 0, 0, 0, 0, 0, 0},
       275,
       {{775, BreakdownType::Module_Failure},
        {776, BreakdownType::Module_Heating},
        {1150, BreakdownType::Module_Heating},
        {1151, BreakdownType::Module_Delay},
        {4200, BreakdownType::Board_Screen_Breakage},
        {4201, BreakdownType::None_Type}}},
      {"extra chances",
       {500, 100, 200, 200, 100, 100, 300, 500},
       {0, 0, 0, 1000, 0, 0, 0, 0},
       0,
       {{800, BreakdownType::Module_Delay},
        {801, BreakdownType::Battery_Heating},
        {2000, BreakdownType::Battery_Heating},
        {2001, BreakdownType::Battery_Discharge},
        {3000, BreakdownType::Board_Screen_Breakage},
        {3001, BreakdownType::None_Type}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < std::size(kTypes); ++i) {
      events->event_fixed_map_[kTypes[i]] = c.base[i];
      events->event_add_map_[kTypes[i]] = c.extra[i];
    }
    // The cases share one manager, so an earlier buff has to go. Without a buff the map stays
    // empty rather than holding a 0, which also covers the lookup of an absent entry.
    events->bonus_switch_buff_map_.clear();
    if (c.buff) events->bonus_switch_buff_map_[Buff_Type::break_down] = c.buff;
    for (auto [r, type] : c.rolls) EXPECT_EQ(events->IsPhoneFailureEvent(r), type) << "r = " << r;
  }
}

// Calls the overload without an argument, which draws the roll itself, and compares how often each
// type comes up with the width of its band. This catches a wrong range of the draw, which the test
// with given rolls cannot see.
TEST(EventChanceTest, ManySeededChecksLandOnEachChance) {
  // Generation 1's chances, then a flooded board (every other chance doubled)
  // with the strongest breakdown buff of the switch.
  struct Case {
    const char* name;
    std::vector<int32_t> base, extra;
    int32_t buff;
  } cases[] = {
      {"generation 1", {250, 50, 100, 100, 50, 50, 150, 250}, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"flooded, buff 275", {250, 50, 100, 100, 50, 50, 150, 250}, {250, 50, 100, 100, 50, 50, 0, 250}, 275},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine engine;
    // The fixed seed makes the draws repeat from run to run, so the tolerance below cannot fail
    // now and then by chance. Each case has its own engine and is seeded afresh.
    engine.GetRandom().Seed(20'240'611);
    auto* events = Event_Manager::Instance();
    for (std::size_t i = 0; i < std::size(kTypes); ++i) {
      events->event_fixed_map_[kTypes[i]] = c.base[i];
      events->event_add_map_[kTypes[i]] = c.extra[i];
    }
    if (c.buff) events->bonus_switch_buff_map_[Buff_Type::break_down] = c.buff;
    constexpr int kChecks = 400'000;
    std::map<BreakdownType, int> counts;
    for (int i = 0; i < kChecks; ++i) ++counts[events->IsPhoneFailureEvent()];
    int none = kChecks;
    for (std::size_t i = 0; i < std::size(kTypes); ++i) {
      // Each type's band: its chance and extra, the buff, and the first band holds 0 as well.
      const double band = c.base[i] + c.extra[i] + c.buff + (i == 0 ? 1 : 0);
      const double p = band / 10'000.0;
      // The count of a type is binomial, with standard deviation sqrt(n * p * (1 - p)); 4.5 of
      // those are allowed. For the first type of generation 1 the band is 250 + 1 = 251, so p =
      // 0.0251, about 10040 hits are expected, and the tolerance is about 445.
      const double expected = p * kChecks, spread = 4.5 * std::sqrt(kChecks * p * (1 - p));
      EXPECT_NEAR(counts[kTypes[i]], expected, spread) << static_cast<int>(kTypes[i]);
      none -= counts[kTypes[i]];
    }
    // Whatever the eight types leave over must be None_Type. If a draw returned any other value,
    // the two numbers would differ.
    EXPECT_EQ(counts[BreakdownType::None_Type], none);
  }
}

// Walks one manager through a chain of breakdowns and repairs and checks the extras after each
// step. Module_Heating adds 1000 to Battery_Heating, Battery_Heating adds 200 to Module_Delay, and
// Board_Flooding adds to each other type that type's own base chance. With the bases 10 to 80 set
// below, flooding turns 200 into 230 for the third type and 2000 into 2040 for the fourth, and
// leaves its own extra at 0.
TEST(EventChanceTest, BreakdownsTieChancesTogetherUntilTheyAreRepaired) {
  engine::Engine engine;
  auto* events = Event_Manager::Instance();
  for (std::size_t i = 0; i < std::size(kTypes); ++i) events->event_fixed_map_[kTypes[i]] = 10 * (i + 1);
  struct Step {
    BreakdownType type;
    bool add;
    std::vector<int32_t> extra;
  } steps[] = {
      {BreakdownType::Module_Heating, true, {0, 0, 0, 1000, 0, 0, 0, 0}},
      {BreakdownType::Module_Heating, true, {0, 0, 0, 2000, 0, 0, 0, 0}},  // two heating modules
      {BreakdownType::Battery_Heating, true, {0, 0, 200, 2000, 0, 0, 0, 0}},
      {BreakdownType::Board_Flooding, true, {10, 20, 230, 2040, 50, 60, 0, 80}},
      {BreakdownType::Module_Failure, true, {10, 20, 230, 2040, 50, 60, 0, 80}},
      {BreakdownType::Module_Heating, false, {10, 20, 230, 1040, 50, 60, 0, 80}},
      {BreakdownType::Board_Flooding, false, {0, 0, 200, 1000, 0, 0, 0, 0}},
      {BreakdownType::Battery_Heating, false, {0, 0, 0, 1000, 0, 0, 0, 0}},
      {BreakdownType::Module_Heating, false, {0, 0, 0, 0, 0, 0, 0, 0}},
      // An undo without its breakdown never goes below 0.
      {BreakdownType::Module_Heating, false, {0, 0, 0, 0, 0, 0, 0, 0}},
      {BreakdownType::None_Type, true, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Step& step : steps) {
    // The steps accumulate, so a step's expected list depends on those before it. A repair takes
    // back one share: with two heating modules, the first repair lowers 2040 to 1040 and not to
    // 40.
    events->UpdateAddErrorChance(step.type, step.add);
    EXPECT_EQ(Chances(events->event_add_map_), step.extra)
        << static_cast<int>(step.type) << (step.add ? " starts" : " is repaired");
  }
  // Flooding undone after the chances grew (a new generation) stops at 0.
  events->UpdateAddErrorChance(BreakdownType::Board_Flooding, true);
  // Flooding added 10 for the first type, but its undo subtracts the base of that moment, now 30.
  // Without the stop at 0 the extra would end at -20 and cut into the type's own band.
  for (BreakdownType type : kTypes) events->event_fixed_map_[type] *= 3;
  events->UpdateAddErrorChance(BreakdownType::Board_Flooding, false);
  EXPECT_THAT(Chances(events->event_add_map_), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0));
  events->ErrorEventAddChance(BreakdownType::None_Type, 50);
  EXPECT_EQ(events->event_add_map_.count(BreakdownType::None_Type), 0u) << "only the eight types have extras";
}

// ---- buffs, experience ----

TEST(EventBuffTest, AStepGrantsTheBuffsOfItsRowAndTheNoticeListsThem) {
  TempResources res;
  res.Write("Data/EventData", R"({"event_infos_":[
    {"key_":101,"type_":"bonus","sub_type_":1,"gne_1_":1001},
    {"key_":105,"type_":"bonus","sub_type_":5,"gne_1_":1005,"gne_2_":2005},
    {"key_":106,"type_":"bonus","sub_type_":6,"gne_1_":1006,"gne_2_":7000,"gne_3_":3010,"gne_4_":4242},
    {"key_":107,"type_":"bonus","sub_type_":6,"gne_1_":1020}]})");
  res.Write("Data/BuffData", R"({"buffs_":[{"key_":1001,"type_":1,"value_":5},{"key_":1005,"type_":1,"value_":25},
    {"key_":1006,"type_":1,"value_":30},{"key_":1020,"type_":1,"value_":100},{"key_":2005,"type_":2,"value_":10},
    {"key_":3010,"type_":3,"value_":25},{"key_":7000,"type_":7,"value_":9}]})");
  {
    // The texts of the notice, from the shipped table.
    std::ifstream shipped(std::filesystem::path(ZORVIK_SOURCE_DIR) / "resources/Data/LocalizationData.json");
    res.Write("Data/LocalizationData", std::string(std::istreambuf_iterator<char>(shipped), {}));
  }
  engine::Engine engine;
  // The setting is static and outlives this test, so it is put back at the end. The expected
  // notices are the English texts.
  engine::Device::SetLanguageSetting("en");
  engine.GetScene().CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
  auto* events = Event_Manager::Instance();
  engine.Frame();
  // A reference to the shared string, not a copy, so each comparison below sees what the latest
  // call left in it.
  const std::string& notice = Singleton<CommonValue>::Instance().my_stringbuilder_;
  struct Case {
    int32_t step;
    std::map<Buff_Type, int32_t> buffs;
    std::string notice;
  } cases[] = {
      {1, {{Buff_Type::add_gold, 5}}, "Combo 1!\nGold +5%"},
      {5, {{Buff_Type::add_gold, 25}, {Buff_Type::signal_output, 10}}, "Combo 5!\nGold +25%\nSignal speed +10%"},
      // The first row of the step only; a booster buff adds a blank line; an unknown key nothing.
      {6,
       {{Buff_Type::add_gold, 30}, {Buff_Type::signal_output, 10}, {Buff_Type::break_down, 25}},
       "Combo 6!\nGold +30%\n\nBreakdown chance +0.25%"},
      // A step without a row changes no buff; an earlier step's buffs stay.
      {9, {{Buff_Type::add_gold, 30}, {Buff_Type::signal_output, 10}, {Buff_Type::break_down, 25}}, "Combo 9!"},
      {0, {}, "Combo 9!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // A new value replaces the old one of the same type: gold goes 5, 25, 30 and is never summed.
    // Step 6 has no signal_output of its own, so the 10 from step 5 remains. Its 25 for break_down
    // is shown as 0.25%, because chances count in ten-thousandths. Step 0 empties the map but
    // leaves the last notice alone.
    events->ApplayBonusSwitchBuff(c.step, false);
    EXPECT_EQ(events->bonus_switch_buff_map_, c.buffs);
    EXPECT_EQ(notice, c.notice);
  }
  // After step 0 the map has no entry for add_gold, and an absent buff reads as 0.
  EXPECT_EQ(events->GetBonusSwitchBuffValue(Buff_Type::add_gold), 0);
  engine::Device::SetLanguageSetting(std::nullopt);
}

// The value is multiplied by a rate for its kind: 2 of Common_Booster give 14, so 7 each, while 12
// of Common_Tp stay 12. A kind outside the enum gives 0 rather than falling into one of the
// others.
TEST(EventBuffTest, ExperienceByKind) {
  struct Case {
    Exp_type type;
    int32_t value, exp;
  } cases[] = {
      {Exp_type::Board_Upgrade, 1, 500}, {Exp_type::Common_Tp, 12, 12},      {Exp_type::Common_Repair, 1, 2},
      {Exp_type::Common_Booster, 2, 14}, {Exp_type::Battery_Booster, 1, 10}, {static_cast<Exp_type>(99), 5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Event_Manager::GetExpValue(c.type, c.value), c.exp);
}
