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

// The type's name as written above ("None_Type" for anything else).
constexpr const char* BreakdownTypeName(BreakdownType type) {
  switch (type) {
    case BreakdownType::Module_Failure:
      return "Module_Failure";
    case BreakdownType::Module_Heating:
      return "Module_Heating";
    case BreakdownType::Module_Delay:
      return "Module_Delay";
    case BreakdownType::Battery_Heating:
      return "Battery_Heating";
    case BreakdownType::Battery_Discharge:
      return "Battery_Discharge";
    case BreakdownType::Battery_Delay:
      return "Battery_Delay";
    case BreakdownType::Board_Flooding:
      return "Board_Flooding";
    case BreakdownType::Board_Screen_Breakage:
      return "Board_Screen_Breakage";
    default:
      return "None_Type";
  }
}
