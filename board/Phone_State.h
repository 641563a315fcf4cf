#pragma once

#include <cstdint>

// Bits of the main board's state.
enum class Phone_State : int32_t {
  Phone_Active_State = 1,
  Phone_Module_Breakdown_State = 2,
  Phone_Screen_Breakage_State = 4,
  Phone_Flooding_State = 8,
  Phone_Repair_State = 16,
  Phone_Upgradable_State = 32,
  Phone_Loan_State = 64,
};
