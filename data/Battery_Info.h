#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One battery; batteries are chained by change_battery_key_ (0 = the last one).
struct Battery_Info {
  int32_t key_ = 0;
  std::string name_;
  std::string image_;
  int32_t generation_ = 0;
  uint8_t grade_ = 0;
  int32_t battery_capacity_ = 0;
  int64_t change_cost_ = 0;  // gold to upgrade into the next battery
  int32_t change_battery_key_ = 0;

  template <class F>
  void Fields(F& f) {
    f("key_", key_);
    f("name_", name_);
    f("image_", image_);
    f("generation_", generation_);
    f("grade_", grade_);
    f("battery_capacity_", battery_capacity_);
    f("change_cost_", change_cost_);
    f("change_battery_key_", change_battery_key_);
  }
};

// "Data/BatteryData".
struct Batterys {
  std::vector<Battery_Info> battery_infos_;

  template <class F>
  void Fields(F& f) {
    f("battery_infos_", battery_infos_);
  }
};
