/*
 * Works out the signal interval and battery cost in force from the current board, the battery
 * faults, the booster and the bonus-switch buff. The helpers fall back to fixed no-board values or
 * a buff of 0 when a manager or board is absent. Intervals are computed on each call, but
 * signal_cost_ is stored, so a change of board or of electric_boost_state shows in it only after
 * UpdateDischargeValue runs again.
 */
#include "data/CommonValue.h"

#include "board/Board_Manager.h"
#include "board/MainBoard.h"
#include "events/Event_Manager.h"

namespace {
// The board the managers know of, if any; asking must not create managers.
const MainBoard* CurrentBoard() {
  auto* manager = Board_Manager::Existing();
  return manager ? manager->main_board_.Get() : nullptr;
}

float BoardSignalInterval() {
  const MainBoard* board = CurrentBoard();
  return board ? board->Signal_Interval() : MainBoard::kNoBoardSignalInterval;
}

float BoardSignalCost() {
  const MainBoard* board = CurrentBoard();
  return board ? board->Signal_Cost() : MainBoard::kNoBoardSignalCost;
}

int32_t SignalOutputBuff() {
  auto* events = Event_Manager::Existing();
  return events ? events->GetBonusSwitchBuffValue(Buff_Type::signal_output) : 0;
}
}  // namespace

float CommonValue::Signal_Interval() const {
  // The delay is added before the buff divides: 3 s plus a 1 s delay with a buff of 100 gives 4 /
  // 2 = 2 s.
  return (signal_interval_value_ + battery_failure_add_electirc_factor_) /
         (1.0f + static_cast<float>(SignalOutputBuff()) * 0.01f);
}

float CommonValue::Booster_Signal_Interval_Min() const {
  return booster_signal_min_value_ + battery_failure_add_electirc_factor_;
}

float CommonValue::Booster_Signal_Interval_Max() const {
  return BoardSignalInterval() + battery_failure_add_electirc_factor_;
}

void CommonValue::Battery_Failure_Add_Signal_Cost_Percent(int32_t value) {
  battery_failure_add_signal_cost_ = static_cast<float>(value);
  UpdateDischargeValue();
}

void CommonValue::UpdateDischargeValue() {
  const float cost = BoardSignalCost();
  // Both steps drop the fraction: a cost of 5 with 50 percent gives 7.5, kept as 7, and the
  // booster then makes 10.5, kept as 10.
  signal_cost_ = static_cast<int32_t>(cost * battery_failure_add_signal_cost_ * 0.01f + cost);
  if (electric_boost_state) signal_cost_ = static_cast<int32_t>(static_cast<float>(signal_cost_) * 1.5f);
}

int32_t CommonValue::GetBoardUpgradeCostHour(int32_t generation) {
  switch (generation) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      return 4;
    default:
      return 8;
  }
}
