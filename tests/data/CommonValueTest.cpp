/*
 * Checks how CommonValue turns the board's row, battery heating and boosts into signal costs and
 * intervals. BoardScene creates a MainBoard in its own engine, gives it a row and registers it
 * with Board_Manager, which is how a CommonValue built afterwards finds the board's numbers. Tests
 * without a BoardScene cover the built-in values. Buffs come from the shared Event_Manager
 * instead, so they are set there and not on the value under test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "board/Board_Manager.h"
#include "board/MainBoard.h"
#include "data/CommonValue.h"
#include "engine/Engine.h"
#include "events/Event_Manager.h"

namespace {

// A scene with a main board whose table row has the given cost and interval.
struct BoardScene {
  engine::Engine engine;
  MainBoard* board = nullptr;

  BoardScene(float signal_cost, float signal_interval) {
    auto* object = engine.GetScene().CreateObject("MainBoard");
    board = object->AddComponent<MainBoard>();
    auto row = std::make_shared<Board_Info>();
    row->signal_cost_ = signal_cost;
    row->signal_interval_ = signal_interval;
    board->init_static_board_info_ = row;
    Board_Manager::Instance()->main_board_ = board;
  }
};

}  // namespace

// With a board the row's own cost replaces the built-in 6: 8 plus 25 % is 10, and the boost makes
// that 15. Fractions are cut off, not rounded, so 13.5 gives 13 and 7.7 gives 7.
TEST(CommonValueTest, SignalCostFollowsTheBoardTheHeatingAndTheBooster) {
  struct Case {
    bool board;  // a board row is loaded
    float board_cost;
    int heating_percent;
    bool boost;
    int cost;
  } cases[] = {
      {false, 0, 0, false, 6},   // no board: cost 6
      {false, 0, 50, false, 9},  // 6 + 3
      {false, 0, 50, true, 13},  // 9 × 1.5 = 13.5
      {true, 8, 0, false, 8},   {true, 8, 25, false, 10},
      {true, 8, 25, true, 15},  {true, 7, 10, false, 7},  // 7.7 truncated
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.board << " " << c.board_cost << " " << c.heating_percent << " " << c.boost);
    // The scene has to stand before the value works out its cost. It is destroyed at the end of
    // each round, so a row without a board does not inherit the one before it.
    std::unique_ptr<BoardScene> scene = c.board ? std::make_unique<BoardScene>(c.board_cost, 3.0f) : nullptr;
    CommonValue value;
    value.electric_boost_state = c.boost;
    value.Battery_Failure_Add_Signal_Cost_Percent(c.heating_percent);
    EXPECT_EQ(value.signal_cost_, c.cost);
    EXPECT_EQ(value.Battery_Failure_Add_Signal_Cost(), static_cast<float>(c.heating_percent));
  }
}

TEST(CommonValueTest, SignalIntervalWithBatteryDelayAndSignalBuff) {
  BoardScene scene(6, 2.5f);
  CommonValue value;
  value.Signal_Interval(scene.board->Signal_Interval());
  EXPECT_FLOAT_EQ(value.Signal_Interval(), 2.5f);  // no buff, no delay: the board's own interval

  // A buff of 25 divides the interval by 1.25, so 2.5 becomes 2.0. The battery delay is added
  // before that division: (2.5 + 2.5) / 1.25 = 4.0.
  Event_Manager::Instance()->bonus_switch_buff_map_[Buff_Type::signal_output] = 25;
  EXPECT_FLOAT_EQ(value.Signal_Interval(), 2.0f);
  value.battery_failure_add_electirc_factor_ = 2.5f;
  EXPECT_FLOAT_EQ(value.Signal_Interval(), 4.0f);
  EXPECT_FLOAT_EQ(value.Booster_Signal_Interval_Min(), 2.8f);
  EXPECT_FLOAT_EQ(value.Booster_Signal_Interval_Max(), 5.0f);
  // Another kind of buff does not speed the signals up.
  Event_Manager::Instance()->bonus_switch_buff_map_.erase(Buff_Type::signal_output);
  Event_Manager::Instance()->bonus_switch_buff_map_[Buff_Type::add_gold] = 50;
  EXPECT_FLOAT_EQ(value.Signal_Interval(), 5.0f);
}

TEST(CommonValueTest, WithoutABoardTheBoosterRampsFromFourSeconds) {
  engine::Engine engine;
  CommonValue value;
  EXPECT_FLOAT_EQ(value.Booster_Signal_Interval_Max(), 4.0f);
  value.battery_failure_add_electirc_factor_ = 1;
  EXPECT_FLOAT_EQ(value.Booster_Signal_Interval_Max(), 5.0f);
  // A board object without a loaded row plays the same values.
  auto* board = engine.GetScene().CreateObject("MainBoard")->AddComponent<MainBoard>();
  Board_Manager::Instance()->main_board_ = board;
  EXPECT_FLOAT_EQ(value.Booster_Signal_Interval_Max(), 5.0f);
  EXPECT_EQ(board->Finger_Battery_Charge(), 2);
}

// Generations 1 to 4 double from 1 to 8 hours; anything outside that range, 0 and negatives
// included, gets 8.
TEST(CommonValueTest, BoardDevelopmentHours) {
  const std::pair<int, int> cases[] = {{0, 8}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 8}, {-1, 8}};
  for (auto [generation, hours] : cases)
    EXPECT_EQ(CommonValue::GetBoardUpgradeCostHour(generation), hours) << generation;
}

TEST(CommonValueTest, OneSharedInstance) {
  // The instance outlives a single test, so it is reset before the reference is taken; a reference
  // from before the reset must not be used here.
  Singleton<CommonValue>::ResetInstance();
  auto& a = Singleton<CommonValue>::Instance();
  a.my_stringbuilder_ = "scratch";
  a.ClearString();
  EXPECT_TRUE(Singleton<CommonValue>::Instance().my_stringbuilder_.empty());
  EXPECT_EQ(&a, &Singleton<CommonValue>::Instance());
  EXPECT_FLOAT_EQ(a.Signal_Interval(), 3.0f);  // the built-in interval until a board loads
}
