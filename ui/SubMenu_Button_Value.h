/*
 * Gives each menu action an explicit number from 0 to 28, so lines can be reordered without
 * changing a value; the closing actions are not contiguous: 16 to 20, 25 and 27.
 */
#pragma once

#include <cstdint>

// The action of a main-menu button inside its group.
enum class SubMenu_Button_Value : int32_t {
  None = 0,
  PhoneInfo = 1,
  ModuleInfo = 2,
  DevelopInfo = 3,
  Language = 4,
  Language_Korea = 5,
  Language_English = 6,
  Language_Japan = 7,
  Sound = 8,
  Notice = 9,
  Login = 10,
  Save = 11,
  Review = 12,
  Help = 13,
  Achievement = 14,
  Ranking = 15,
  Close = 16,
  Close_Lang = 17,
  Close_BoardInfo = 18,
  Close_DevelopHistory = 19,
  Close_Help = 20,
  Qulity_Hi = 21,
  Qulity_Low = 22,
  Load = 23,
  Qulity_Option = 24,
  Close_Qulity = 25,
  Coupon = 26,
  Close_Coupon = 27,
  Use_Coupon = 28,
};
