/*
 * Checks that the JSON tables shipped with the game agree with each other, so that a slip in the
 * data fails here and not during play. The fixture points the resource root at the source tree,
 * clears the log, runs one engine frame and then loads the board, battery and module tables; the
 * tests then read the managers' maps directly. Chained tables are walked from the default game
 * data through their change keys, while the others are scanned row by row. Keys are traced with
 * SCOPED_TRACE or streamed into messages, so a failure names its row.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/Board_Manager.h"
#include "board/Module_Manager.h"
#include "data/Game_Data_Manager.h"
#include "data/Path_Manager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "events/Event_Manager.h"
#include "tests/data/TempResources.h"

// The tables that ship in resources/Data, loaded the way the game loads them.
class ShippedTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root has to be in place before the frame and the loads below read tables, and the log is
    // emptied first so that ErrorLines() reports only what this test caused.
    engine::Resources::SetRoot(std::filesystem::path(ZORVIK_SOURCE_DIR) / "resources");
    engine::Log::Clear();
    boards = Board_Manager::Instance();
    modules = Module_Manager::Instance();
    events = Event_Manager::Instance();
    data = Game_Data_Manager::Instance();
    paths = Path_Manager::Instance();
    engine.Frame();  // starts: levels, default data, events, routes
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on half-loaded
    // tables.
    ASSERT_TRUE(boards->LoadBoardSlotData());
    ASSERT_TRUE(boards->LoadBoardData());
    ASSERT_TRUE(boards->LoadBatteryData());
    ASSERT_TRUE(modules->ReadModuleData());
  }

  // The lookup's result is dropped; info starts out null, so callers check the returned pointer
  // before using it.
  std::shared_ptr<const Module_Info> Module(int32_t key) const {
    std::shared_ptr<const Module_Info> info;
    modules->GetModuleInfo(key, info);
    return info;
  }

  // GoogleTest builds a new fixture for each test, so the engine exists before SetUp runs. The
  // pointers below are borrowed from Instance() and are not deleted here.
  engine::Engine engine;
  Board_Manager* boards = nullptr;
  Module_Manager* modules = nullptr;
  Event_Manager* events = nullptr;
  Game_Data_Manager* data = nullptr;
  Path_Manager* paths = nullptr;
};

namespace {
// Distance from p to the segment a–b.
float DistanceToSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
  engine::Vec2 ab = b - a, ap = p - a;
  float len2 = ab.x * ab.x + ab.y * ab.y;
  // Projects p onto the segment and clamps to its ends. With a (0, 0), b (2, 0) and p (5, 4), the
  // raw value 10 / 4 = 2.5 becomes 1, so the distance is taken from b: the length of (3, 4), which
  // is 5. A segment of zero length would divide by zero, so it uses a itself.
  float t = len2 > 0 ? engine::Clamp01((ap.x * ab.x + ap.y * ab.y) / len2) : 0;
  return (p - (a + ab * t)).Length();
}
}  // namespace

TEST_F(ShippedTablesTest, EveryTableLoadsWithoutAnError) {
  EXPECT_TRUE(ErrorLines().empty()) << ::testing::PrintToString(ErrorLines());
  EXPECT_FALSE(boards->slot_map_.Empty());
  EXPECT_EQ(boards->board_map_.Size(), 5u);
  EXPECT_FALSE(boards->battery_map_.Empty());
  EXPECT_FALSE(modules->module_map_.Empty());
  EXPECT_FALSE(data->level_map_.Empty());
  EXPECT_FALSE(events->event_data_map_.Empty());
  EXPECT_FALSE(events->buff_data_map_.Empty());
  ASSERT_NE(data->default_game_data_, nullptr);
}

TEST_F(ShippedTablesTest, EverySlotSitsOnItsGenerationsRoute) {
  constexpr float kTolerance = 0.5f;
  for (const auto& [key, slot] : boards->slot_map_) {
    auto route = paths->waypoints_.find(slot->generation_);
    // Fatal because route is dereferenced below; the distance check at the end is not, so one run
    // lists every slot that is off its route.
    ASSERT_NE(route, paths->waypoints_.end()) << key;
    // Where the module's centre ends up: the slot plus the module's own offset.
    std::shared_ptr<const Module_Info> info = Module(slot->module_key_);
    ASSERT_NE(info, nullptr) << key;
    engine::Vec2 centre{slot->position_x_ + info->position_offset_x_, slot->position_y_ + info->position_offset_y_};
    // A route with fewer than two points has no segment, leaves this at infinity and so fails the
    // check.
    float nearest = INFINITY;
    const auto& points = route->second;
    // Writing i + 1 < size() rather than i < size() - 1 keeps an empty route from wrapping the
    // unsigned size around.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
      nearest = std::min(nearest, DistanceToSegment(centre, points[i].XY(), points[i + 1].XY()));
    EXPECT_LE(nearest, kTolerance) << key << " at (" << centre.x << ", " << centre.y << ")";
  }
}

TEST_F(ShippedTablesTest, BoardsFormOneChainThroughFiveGenerationsWithRisingCosts) {
  std::shared_ptr<const Board_Info> board;
  ASSERT_TRUE(boards->GetBoardInfo(data->default_game_data_->board_key_, board));
  // Starting at zero also forces the first board's change costs to be positive.
  int64_t last_gold = 0;
  int32_t last_tp = 0;
  for (int generation = 1; generation <= 5; ++generation) {
    SCOPED_TRACE(generation);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->generation_, generation);
    EXPECT_GT(board->signal_interval_, 0);
    EXPECT_GT(board->signal_cost_, 0);
    EXPECT_GE(board->battery_charge_, 1);
    std::vector<std::shared_ptr<const Board_Slot>> slots;
    EXPECT_TRUE(boards->GetBoardSlots(generation, slots));
    EXPECT_EQ(board->slot_count_, slots.size());
    // The last board leaves before the cost checks, as there is nothing to change into; a change
    // cost belongs to the board being left.
    if (generation == 5) {
      EXPECT_EQ(board->change_board_key_, 0);  // the last board
      break;
    }
    EXPECT_GT(board->change_cost_gold_, last_gold);
    EXPECT_GT(board->change_cost_tp_, last_tp);
    last_gold = board->change_cost_gold_;
    last_tp = board->change_cost_tp_;
    std::shared_ptr<const Board_Info> next;
    ASSERT_TRUE(boards->GetBoardInfo(board->change_board_key_, next));
    board = next;
  }
}

TEST_F(ShippedTablesTest, BatteriesFormOneChainOverEveryGeneration) {
  std::shared_ptr<const Battery_Info> battery;
  ASSERT_TRUE(boards->GetBatteryInfo(data->default_game_data_->battery_key_, battery));
  // A new game starts with a full battery.
  EXPECT_EQ(data->default_game_data_->remain_battery_, battery->battery_capacity_);
  std::set<int32_t> generations;
  std::size_t visited = 0;
  while (true) {
    SCOPED_TRACE(battery->key_);
    ++visited;
    generations.insert(battery->generation_);
    EXPECT_GT(battery->grade_, 0);
    if (battery->change_battery_key_ == 0) break;
    std::shared_ptr<const Battery_Info> next;
    ASSERT_TRUE(boards->GetBatteryInfo(battery->change_battery_key_, next));
    EXPECT_GT(next->battery_capacity_, battery->battery_capacity_);
    // Neighbours may share a generation but not go back. A skipped generation would pass here, and
    // is caught by the set compared after the loop.
    EXPECT_GE(next->generation_, battery->generation_);
    EXPECT_GT(battery->change_cost_, 0);
    // The last battery's own change cost is not compared, since no change follows it.
    if (next->change_battery_key_ != 0) {
      EXPECT_GT(next->change_cost_, battery->change_cost_);
    }
    battery = next;
  }
  EXPECT_EQ(visited, boards->battery_map_.Size());  // no battery off the chain
  EXPECT_EQ(generations, (std::set<int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(ShippedTablesTest, ModuleLinesAreConsistentAndPayMoreAsTheyGo) {
  for (const auto& [key, m] : modules->module_map_) {
    SCOPED_TRACE(key);
    EXPECT_GE(m->supply_gauge_, 1);
    EXPECT_GE(m->lv_max_, 1);
    EXPECT_GT(m->reward_gold_, 0);
    EXPECT_GT(m->lvup_cost_, 0);
    EXPECT_GT(m->purchase_price_, 0);
    EXPECT_GT(m->property_1_, 0);  // divides the level term of the reward
    EXPECT_GE(m->generation_, 1);
    EXPECT_LE(m->generation_, 5);
    // A module of generation g must find its slot on every board from g on.
    for (int generation = m->generation_; generation <= 5; ++generation) {
      std::shared_ptr<const Board_Slot> slot;
      EXPECT_TRUE(boards->GetBoardSlotInfo(generation, m->module_type_, slot)) << "generation " << generation;
    }
    // Links are checked from both ends: a successor must name this module as its predecessor, and
    // further down a predecessor must name it as its successor. A key of 0 ends the line.
    if (m->change_module_key_ != 0) {
      auto next = Module(m->change_module_key_);
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(next->prev_md_, m->module_key_);
      EXPECT_EQ(next->module_type_, m->module_type_);
      // A successor may stay in the same generation, but its reward and both prices must rise
      // strictly.
      EXPECT_GE(next->generation_, m->generation_);
      EXPECT_GT(next->reward_gold_, m->reward_gold_);
      EXPECT_GT(next->purchase_price_, m->purchase_price_);
      EXPECT_GT(next->lvup_cost_, m->lvup_cost_);
    } else {
      EXPECT_EQ(m->generation_, 5) << "a line ends before the last generation";
    }
    if (m->prev_md_ > 0) {
      auto previous = Module(m->prev_md_);
      ASSERT_NE(previous, nullptr);
      EXPECT_EQ(previous->change_module_key_, m->module_key_);
    }
  }
}

TEST_F(ShippedTablesTest, SlotsStartWithTheFirstModuleOfTheirTypeAndGeneration) {
  std::map<int, std::set<std::string>> names;
  for (const auto& [key, slot] : boards->slot_map_) {
    SCOPED_TRACE(key);
    auto info = Module(slot->module_key_);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->module_type_, slot->module_slot_name_);
    EXPECT_EQ(info->generation_, slot->generation_);
    // Only zero is ruled out; a negative scale passes.
    EXPECT_NE(slot->module_scale_x_, 0);
    EXPECT_NE(slot->module_scale_y_, 0);
    names[slot->generation_].insert(slot->module_slot_name_);
  }
  // Modules carry over to the next board, so its slots include every earlier one.
  for (int generation = 2; generation <= 5; ++generation)
    for (const auto& name : names[generation - 1])
      EXPECT_TRUE(names[generation].count(name)) << name << " " << generation;
}

TEST_F(ShippedTablesTest, LevelsRiseStepByStepUpToTheExperienceCap) {
  int32_t expected_key = 1;
  // Below zero, so that the first level may need 0 experience.
  int32_t last_exp = -1;
  for (const auto& [key, level] : data->level_map_) {
    SCOPED_TRACE(key);
    // Passes only if the map yields keys 1, 2, 3 and so on without a gap. After three levels
    // expected_key is 4, hence the - 1 in the Max_Level() check.
    EXPECT_EQ(key, expected_key++);  // a level-up looks for key + 1
    EXPECT_GT(level->exp_, last_exp);
    EXPECT_FALSE(level->title_.empty());
    last_exp = level->exp_;
  }
  EXPECT_EQ(data->Max_Level(), expected_key - 1);
  EXPECT_EQ(last_exp, 1'247'000);
}

TEST_F(ShippedTablesTest, EventsGiveChancesForEveryBreakdownAndBuffsForEveryStep) {
  std::set<int> breakdown_types, steps;
  for (const auto& [key, e] : events->event_data_map_) {
    SCOPED_TRACE(key);
    const int16_t values[] = {e->gne_1_, e->gne_2_, e->gne_3_, e->gne_4_, e->gne_5_};
    if (e->type_ == "board") {
      // insert() reports false for a value already present, so a second row for the same sub-type
      // fails.
      EXPECT_TRUE(breakdown_types.insert(e->sub_type_).second);
      for (int16_t chance : values) {
        EXPECT_GE(chance, 0);
        EXPECT_LE(chance, 10'000);
      }
    } else if (e->type_ == "bonus") {
      EXPECT_TRUE(steps.insert(e->sub_type_).second);
      bool any = false;
      for (int16_t buff : values) {
        // Zero means no buff in that column; a row still needs at least one other value.
        if (buff == 0) continue;
        any = true;
        auto* row = events->buff_data_map_.Find(buff);
        ASSERT_NE(row, nullptr) << buff;
        EXPECT_GE((*row)->type_, 1);
        EXPECT_LE((*row)->type_, 3);  // only these act through the bonus switch
      }
      EXPECT_TRUE(any);
    } else {
      ADD_FAILURE() << "unknown row type " << e->type_;
    }
  }
  // Comparing whole sets catches missing sub-types as well as extra ones.
  EXPECT_EQ(breakdown_types, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  std::set<int> all_steps;
  for (int s = 1; s <= 20; ++s) all_steps.insert(s);
  EXPECT_EQ(steps, all_steps);
}

TEST_F(ShippedTablesTest, ANewGameStartsOnTheFirstBoardWithBoughtModules) {
  // SetUp leaves this call to the test; the saved modules and gold checked below are read after
  // it.
  data->LoadGameData();
  const Game_Data& game = data->current_game_data_;
  std::shared_ptr<const Board_Info> board;
  ASSERT_TRUE(boards->GetBoardInfo(game.board_key_, board));
  EXPECT_EQ(board->generation_, 1);
  std::vector<std::shared_ptr<const Board_Slot>> slots;
  boards->GetBoardSlots(1, slots);
  EXPECT_EQ(game.save_module_map_.Size(), slots.size());
  int bought = 0;
  for (const auto& [slot, saved] : game.save_module_map_) {
    SCOPED_TRACE(slot);
    auto info = Module(saved->module_key_);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->generation_, 1);
    // Adds the flag itself, so an unbought slot contributes 0.
    bought += saved->active_module_slot_;
    // A slot still for sale must have a price.
    if (!saved->active_module_slot_) {
      EXPECT_GT(info->purchase_price_, 0);
    }
  }
  EXPECT_GE(bought, 1);
  EXPECT_GT(game.gold_, 0);
  // Covers errors logged by LoadGameData() as well as those from SetUp.
  EXPECT_TRUE(ErrorLines().empty());
}
