#pragma once

#include <cstdint>

// What broke: one module, the battery or the whole board.
enum class BreakdownType : int32_t {
  None_Type = 0,
  Module_Failure = 1,
  Module_Heating = 2,
  Module_Delay = 3,
  Battery_Heating = 4,
  Battery_Discharge = 5,
  Battery_Delay = 6,
  Board_Flooding = 7,
  Board_Screen_Breakage = 8,
};
