#pragma once

#include <cstdint>
#include <memory>

#include "data/Board_Info.h"
#include "engine/Component.h"

// The phone's main board of the current generation. So far only the table
// row of the loaded board and the values read from it; the board itself
// (loading, currencies, modules, signals) grows here.
class MainBoard : public engine::Component {
 public:
  std::shared_ptr<const Board_Info> init_static_board_info_;  // empty until a board is loaded

  // What the board plays with before a board row is loaded.
  static constexpr float kNoBoardSignalInterval = 4;
  static constexpr float kNoBoardSignalCost = 6;
  static constexpr int32_t kNoBoardBatteryCharge = 2;

  float Signal_Interval() const {
    return init_static_board_info_ ? init_static_board_info_->signal_interval_ : kNoBoardSignalInterval;
  }
  float Signal_Cost() const {
    return init_static_board_info_ ? init_static_board_info_->signal_cost_ : kNoBoardSignalCost;
  }
  int32_t Finger_Battery_Charge() const {
    return init_static_board_info_ ? init_static_board_info_->battery_charge_ : kNoBoardBatteryCharge;
  }
};
