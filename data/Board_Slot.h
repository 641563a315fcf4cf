#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One slot of a board generation: where the module of that slot type sits.
struct Board_Slot {
  int32_t generation_ = 0;
  std::string module_slot_name_;  // equals the module_type_ of the modules that fit
  int32_t module_key_ = 0;        // module first placed here
  bool placed_ = false;           // starts bought in a new game or generation
  float position_x_ = 0;
  float position_y_ = 0;
  float module_scale_x_ = 0;
  float module_scale_y_ = 0;
  float angle_ = 0;  // degrees, added to the module's own angle_

  template <class F>
  void Fields(F& f) {
    f("generation_", generation_);
    f("module_slot_name_", module_slot_name_);
    f("module_key_", module_key_);
    f("placed_", placed_);
    f("position_x_", position_x_);
    f("position_y_", position_y_);
    f("module_scale_x_", module_scale_x_);
    f("module_scale_y_", module_scale_y_);
    f("angle_", angle_);
  }
};

// "Data/BoardSlotData".
struct Slots {
  std::vector<Board_Slot> board_slots_;

  template <class F>
  void Fields(F& f) {
    f("board_slots_", board_slots_);
  }
};
