#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One player level; exp_ is the highest experience that still counts as this level.
struct Level_Data {
  int32_t key_ = 0;
  int32_t exp_ = 0;
  std::string title_;
  float gold_ = 0;
  int32_t gem_reward_ = 0;
  int32_t repair_buff_ = 0;  // percent off repair times
  int32_t charge_buff_ = 0;  // percent on automatic battery charges

  template <class F>
  void Fields(F& f) {
    f("key_", key_);
    f("exp_", exp_);
    f("title_", title_);
    f("gold_", gold_);
    f("gem_reward_", gem_reward_);
    f("repair_buff_", repair_buff_);
    f("charge_buff_", charge_buff_);
  }
};

// "Data/LevelData".
struct Level_Datas {
  std::vector<Level_Data> level_;

  template <class F>
  void Fields(F& f) {
    f("level_", level_);
  }
};
