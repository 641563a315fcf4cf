#pragma once

#include <cstdint>

// Which buttons the normal popup shows.
enum class Popup_Button_Type : int32_t {
  Button_One = 0,           // OK
  Button_Two = 1,           // yes, no
  Button_Two_Ad = 2,        // yes (advertisement icon), no
  Button_Two_Gem = 3,       // yes (gem icon), no
  Button_Two_No_Blue = 4,   // yes, blue no
  Button_Two_Yes_Blue = 5,  // blue yes, no
  Button_Two_Gem_AD = 6,    // blue yes (gem icon), no (advertisement icon)
};
