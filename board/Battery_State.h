#pragma once

#include <cstdint>

// Bits of the battery's state.
enum class Battery_State : int32_t {
  Battery_State_Normal = 0,
  Battery_State_Heating = 1,
  Battery_State_Drop_capacity = 2,  // the capacity-drop breakdown (Battery_Discharge)
  Battery_State_Delay = 4,
  Battery_State_Repair = 8,
  Battery_State_Discharge = 16,  // empty and recharging
  Battery_State_Boosting_Capacity = 32,
  Battery_State_Active = 64,
};

// The three breakdown bits.
constexpr int32_t kBatteryBreakdownBits = 1 | 2 | 4;
