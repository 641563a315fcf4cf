#pragma once

#include <cstdint>

// What an interstitial is shown for; only the module slot exists.
enum class AD_Interstitial_Type : int32_t {
  None = 0,
  Module = 1,
  Battery = 2,
  Board = 3,
};
