/*
 * Holds the starting gold, gems, technical points, board, battery and modules in one plain record;
 * Fields hands the members with their text names to a visitor, so a new member needs a line there
 * too.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "data/Save_Module_Data.h"

// "Data/SaveData": what a new game starts with.
struct Default_Game_Data {
  int64_t gold_ = 0;
  int64_t gem_ = 0;
  int32_t technical_point_ = 0;
  int32_t board_key_ = 0;
  int32_t remain_battery_ = 0;
  int32_t battery_key_ = 0;
  std::vector<Save_Module_Data> modules_;

  template <class F>
  void Fields(F& f) {
    f("gold_", gold_);
    f("gem_", gem_);
    f("technical_point_", technical_point_);
    f("board_key_", board_key_);
    f("remain_battery_", remain_battery_);
    f("battery_key_", battery_key_);
    f("modules_", modules_);
  }
};
