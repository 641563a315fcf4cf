#pragma once

#include <cstdint>

// What earned experience; Event_Manager::GetExpValue knows each one's worth.
enum class Exp_type : int32_t {
  Common_Repair = 0,
  Common_Booster = 1,
  Common_Gold = 2,
  Common_Tp = 3,
  Battery_Charge = 4,
  Battery_Fast_Charge = 5,
  Battery_Upgrade = 6,
  Battery_Booster = 7,
  Board_Upgrade = 8,
};
