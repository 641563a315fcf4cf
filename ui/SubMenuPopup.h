/*
 * Numbers the kinds of sub-menu popup; a SubPopupMenu holds one as its type and starts with the
 * zero value.
 */
#pragma once

#include <cstdint>

// The main menu's sub-menu popups.
enum class SubMenuPopup : int32_t {
  SubMenuPopup_None = 0,
  SubMenuPopup_Status = 1,
  SubMenuPopup_Setting = 2,
  SubMenuPopup_Etc = 3,
  SubMenuPopup_Lang = 4,
  SubMenuPopup_History = 5,
  SubMenuPopup_BoardInfo = 6,
  SubMenuPopup_Develop_History = 7,
  SubMenuPopup_Help = 8,
  SubMenuPopup_Qulity = 9,
  SubMenuPopup_Coupon = 10,
};
