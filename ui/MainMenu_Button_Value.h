#pragma once

#include <cstdint>

// The group a main-menu button belongs to.
enum class MainMenu_Button_Value : int32_t {
  None = 0,
  History = 1,
  Status = 2,
  Setting = 3,
  Etc = 4,
  Reassemble = 5,
};
