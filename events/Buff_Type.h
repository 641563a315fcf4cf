#pragma once

#include <cstdint>

// What a buff changes while it is active.
enum class Buff_Type : int32_t {
  add_gold = 1,       // module rewards, percent
  signal_output = 2,  // signal interval divided by 1 + v / 100
  break_down = 3,     // breakdown chance, 1/10,000
  booster_gold = 4,
  booster_signal = 5,
  booster_battery = 6,
  booster_random = 7,
};
