/*
 * Checks how the board, slot, battery and module tables are read from JSON resources and looked
 * up. Each test writes its tables into temporary resources, starts an engine, loads through the
 * manager singletons and then queries them. Lookups return whether a row was found and hand it out
 * through a shared pointer, which is cleared on a miss. Broken tables are judged by the error
 * lines in the log and by the rows that remain.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Board_Manager.h"
#include "board/Module_Manager.h"
#include "engine/Engine.h"
#include "tests/data/TempResources.h"

using ::testing::ElementsAre;

namespace {

// The generation 2 row stands between two rows of generation 1, so listing one generation has to
// skip a row and still keep the table's order.
constexpr const char* kSlots = R"({"board_slots_":[
  {"generation_":1,"module_slot_name_":"cpu","module_key_":11,"placed_":true,"position_x_":1.5,"position_y_":-2},
  {"generation_":2,"module_slot_name_":"cpu","module_key_":21},
  {"generation_":1,"module_slot_name_":"ram","module_key_":12,"angle_":90}
]})";

std::vector<std::string> SlotNames(const std::vector<std::shared_ptr<const Board_Slot>>& slots) {
  std::vector<std::string> names;
  // The form is name, underscore, generation, as in "cpu_1"; the manager's own slot map uses the
  // same form for its keys.
  for (auto& s : slots) names.push_back(s->module_slot_name_ + "_" + std::to_string(s->generation_));
  return names;
}

}  // namespace

TEST(BoardManagerTest, SlotsAreFoundByNameAndGenerationAndListedInTableOrder) {
  TempResources res;
  res.Write("Data/BoardSlotData", kSlots);
  engine::Engine engine;
  auto* boards = Board_Manager::Instance();
  ASSERT_TRUE(boards->LoadBoardSlotData());

  std::shared_ptr<const Board_Slot> slot;
  ASSERT_TRUE(boards->GetBoardSlotInfo(2, "cpu", slot));
  EXPECT_EQ(slot->module_key_, 21);
  // This row has no such key in the JSON, so the flag falls back to false.
  EXPECT_FALSE(slot->placed_);
  ASSERT_TRUE(boards->GetBoardSlotInfo(1, "cpu", slot));
  EXPECT_TRUE(slot->placed_);
  EXPECT_EQ(slot->position_x_, 1.5f);
  EXPECT_EQ(slot->position_y_, -2.0f);
  // There is a ram slot in generation 1 only, so name and generation must both match. The pointer
  // still holds the earlier cpu row, and the miss has to clear it.
  EXPECT_FALSE(boards->GetBoardSlotInfo(2, "ram", slot));
  EXPECT_EQ(slot, nullptr);
  EXPECT_TRUE(boards->slot_map_.Contains("ram_1"));

  std::vector<std::shared_ptr<const Board_Slot>> slots;
  EXPECT_TRUE(boards->GetBoardSlots(1, slots));
  EXPECT_THAT(SlotNames(slots), ElementsAre("cpu_1", "ram_1"));
  // Lookups share the rows.
  std::shared_ptr<const Board_Slot> again;
  boards->GetBoardSlotInfo(1, "ram", again);
  // Compares pointers, not contents: the list and the single lookup hand out the same row object.
  EXPECT_EQ(slots[1], again);

  // The list still holds two slots from the call above; a generation without slots must empty it.
  EXPECT_FALSE(boards->GetBoardSlots(3, slots));
  EXPECT_TRUE(slots.empty());
  // A failed lookup is an ordinary answer and writes no error line.
  EXPECT_TRUE(ErrorLines().empty());
}

TEST(BoardManagerTest, BoardAndBatteryRowsWithDefaults) {
  TempResources res;
  res.Write("Data/BoardData", R"({"board_infos_":[
    {"key_":1,"name_":"b1","generation_":1,"change_cost_gold_":50000000000,"change_board_key_":2,"slot_count_":6,
     "signal_cost_":6,"signal_interval_":3.0,"battery_charge_":3},
    {"key_":2,"generation_":2,"unknown_":"ignored"}]})");
  res.Write("Data/BatteryData", R"({"battery_infos_":[{"key_":7,"grade_":2,"battery_capacity_":300,
    "change_cost_":400,"change_battery_key_":8}]})");
  engine::Engine engine;
  auto* boards = Board_Manager::Instance();
  ASSERT_TRUE(boards->LoadBoardData());
  ASSERT_TRUE(boards->LoadBatteryData());

  std::shared_ptr<const Board_Info> board;
  ASSERT_TRUE(boards->GetBoardInfo(1, board));
  // Fifty billion does not fit in 32 bits, so the price must be read and kept in a wider type.
  EXPECT_EQ(board->change_cost_gold_, 50'000'000'000);
  EXPECT_EQ(board->battery_charge_, 3);
  EXPECT_EQ(board->signal_cost_, 6.0f);
  ASSERT_TRUE(boards->GetBoardInfo(2, board));
  // The default is 1 here, unlike the signal interval below, which falls back to 0. The unknown
  // key in the same row does not stop it from loading.
  EXPECT_EQ(board->battery_charge_, 1);  // the key is missing
  EXPECT_EQ(board->signal_interval_, 0.0f);
  EXPECT_FALSE(boards->GetBoardInfo(3, board));
  EXPECT_EQ(board, nullptr);

  std::shared_ptr<const Battery_Info> battery;
  ASSERT_TRUE(boards->GetBatteryInfo(7, battery));
  EXPECT_EQ(battery->grade_, 2);
  EXPECT_EQ(battery->change_battery_key_, 8);
  // Row 7 names battery 8 as its successor although the table has no such row: loading does not
  // check the reference, so whoever follows it must expect a miss.
  EXPECT_FALSE(boards->GetBatteryInfo(8, battery));
  EXPECT_EQ(battery, nullptr);
}

// Each loader with the text it meets and what it must report.
TEST(BoardManagerTest, BrokenTablesWriteTheirErrorLineAndKeepWhatLoaded) {
  struct Case {
    const char* resource;
    const char* text;   // null: resource missing
    const char* error;  // null: no error line
    // Where reading stops decides the count. With keys 1, 2, 1, 3 the second 1 ends the load, so 1
    // and 2 stay and 3 is not added: 2 rows. An entry that is no object, such as the 5, leaves
    // none, not even the good row before it.
    std::size_t rows;   // rows in the table afterwards
  } cases[] = {
      {"Data/BoardData", nullptr, nullptr, 0},
      {"Data/BoardData", "not json", "LoadBoardData load error", 0},
      {"Data/BoardData", R"({"boards":[]})", "LoadBoardData load error", 0},
      {"Data/BoardData", R"({"board_infos_":{"key_":1}})", "LoadBoardData load error", 0},
      {"Data/BoardData", R"({"board_infos_":[{"key_":1},5]})", "LoadBoardData load error", 0},
      {"Data/BoardData", R"({"board_infos_":[{"key_":1},{"key_":2},{"key_":1},{"key_":3}]})",
       "LoadBoardData load error", 2},
      {"Data/BoardData", R"({"board_infos_":[]})", nullptr, 0},
      {"Data/BoardSlotData", "[1,2]", "LoadBoardSlotData load error", 0},
      {"Data/BoardSlotData",
       R"({"board_slots_":[{"generation_":1,"module_slot_name_":"cpu"},{"generation_":1,"module_slot_name_":"cpu"}]})",
       "LoadBoardSlotData load error", 1},
      {"Data/BatteryData", "{", "LoadBatteryData load error", 0},
      {"Data/BatteryData", R"({"battery_infos_":[{"key_":4},{"key_":4}]})", "LoadBatteryData load error", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " " + (c.text ? c.text : "(missing)"));
    TempResources res;
    if (c.text) res.Write(c.resource, c.text);
    engine::Engine engine;
    auto* boards = Board_Manager::Instance();
    // Loads all three tables although only one was written. The other two are missing, which is no
    // error, so the log holds at most the one line the case expects.
    boards->LoadData();
    // Picks the table that belongs to the case's resource; whatever is neither board nor slot data
    // counts as battery data.
    std::size_t rows = std::string(c.resource) == "Data/BoardData"       ? boards->board_map_.Size()
                       : std::string(c.resource) == "Data/BoardSlotData" ? boards->slot_map_.Size()
                                                                         : boards->battery_map_.Size();
    EXPECT_EQ(rows, c.rows);
    if (c.error)
      EXPECT_THAT(ErrorLines(), ElementsAre(c.error));
    else
      EXPECT_TRUE(ErrorLines().empty());
  }
}

TEST(ModuleManagerTest, ReadingAgainStartsFromAnEmptyTable) {
  TempResources res;
  res.Write("Data/ModuleData", R"({"modules_":[{"module_key_":11,"module_type_":"cpu","supply_gauge_":3,
    "reward_gold_":5,"lv_max_":10,"purchase_price_":250,"change_module_key_":12},{"module_key_":12}]})");
  engine::Engine engine;
  auto* modules = Module_Manager::Instance();
  ASSERT_TRUE(modules->ReadModuleData());
  ASSERT_TRUE(modules->ReadModuleData());  // no duplicate keys from the first read
  // Two rows, not four: the second read replaced the first one's rows.
  EXPECT_EQ(modules->module_map_.Size(), 2u);
  std::shared_ptr<const Module_Info> info;
  ASSERT_TRUE(modules->GetModuleInfo(11, info));
  EXPECT_EQ(info->module_type_, "cpu");
  EXPECT_EQ(info->change_module_key_, 12);
  EXPECT_EQ(info->lv_max_, 10);
  EXPECT_FALSE(modules->GetModuleInfo(13, info));
  EXPECT_EQ(info, nullptr);

  // The same key twice: the first row goes in and the second ends the read with an error.
  res.Write("Data/ModuleData", R"({"modules_":[{"module_key_":11},{"module_key_":11}]})");
  EXPECT_FALSE(modules->ReadModuleData());
  EXPECT_THAT(ErrorLines(), ElementsAre("ModuleData load error"));
  // One row from the broken table; module 12 from the earlier read is gone, so a failed read does
  // not bring the old table back.
  EXPECT_EQ(modules->module_map_.Size(), 1u);

  // A byte field given a value it cannot hold keeps its default.
  engine::Log::Clear();
  res.Write("Data/ModuleData", R"({"modules_":[{"module_key_":11,"lv_max_":300}]})");
  // A value out of range is no load error: the read succeeds and only that field is affected.
  EXPECT_TRUE(modules->ReadModuleData());
  ASSERT_TRUE(modules->GetModuleInfo(11, info));
  // 300 is above 255, the most a byte holds. Cut down to its low byte it would read 44, so 0 shows
  // that the value was dropped and not wrapped.
  EXPECT_EQ(info->lv_max_, 0);
}
