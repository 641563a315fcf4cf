#pragma once

#include <cstdint>

// Where a signal is in its life.
enum class Electric_State : int32_t {
  Electric_State_None = 0,     // created, not yet started
  Electric_State_Active = 1,   // moving along the route
  Electric_State_Pause = 2,    // held
  Electric_State_Disable = 3,  // finished or parked
};
