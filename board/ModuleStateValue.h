#pragma once

#include <cstdint>

// Bits of a module's state.
enum class ModuleStateValue : int32_t {
  None = 0,
  Active = 2,             // play has started for this module
  BreakDown = 4,          // failure
  Delay = 8,              // delay breakdown
  Heating = 16,           // heating breakdown
  Repair = 32,            // a repair is running
  Upgrade = 64,           // the upgrade animation is running
  Demisemi_Reward = 128,  // the last signal was a weak one: payouts are quartered
};
