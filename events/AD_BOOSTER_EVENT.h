#pragma once

#include <cstdint>

// Bits of the boosters that are running.
enum class AD_BOOSTER_EVENT : int32_t {
  Ad_Booster_None = 0,
  Ad_Booster_Gold = 1,
  Ad_Booster_Elec = 2,  // the signal booster
  Ad_Booster_Battery = 4,
};
