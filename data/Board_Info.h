#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One main board; boards are chained generation to generation by change_board_key_.
struct Board_Info {
  int32_t key_ = 0;
  std::string name_;
  int32_t generation_ = 0;
  std::string image_;
  int64_t change_cost_gold_ = 0;  // to develop into the next board
  int32_t change_cost_tp_ = 0;
  int32_t change_board_key_ = 0;
  uint8_t slot_count_ = 0;  // informative only
  float signal_cost_ = 0;   // battery capacity per signal
  float signal_interval_ = 0;
  int32_t battery_charge_ = 1;  // capacity per touch of the battery

  template <class F>
  void Fields(F& f) {
    f("key_", key_);
    f("name_", name_);
    f("generation_", generation_);
    f("image_", image_);
    f("change_cost_gold_", change_cost_gold_);
    f("change_cost_tp_", change_cost_tp_);
    f("change_board_key_", change_board_key_);
    f("slot_count_", slot_count_);
    f("signal_cost_", signal_cost_);
    f("signal_interval_", signal_interval_);
    f("battery_charge_", battery_charge_);
  }
};

// "Data/BoardData".
struct Boards {
  std::vector<Board_Info> board_infos_;

  template <class F>
  void Fields(F& f) {
    f("board_infos_", board_infos_);
  }
};
