#pragma once

#include <cstdint>

// Which happy hour is on (bits).
enum class Happy_Hour_Event : int32_t {
  None = 0,
  Hour_Odd_Number = 1,
  Hour_Even_Number = 2,
};
