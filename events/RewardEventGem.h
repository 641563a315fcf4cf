#pragma once

#include <cstdint>

// One-time event gifts; the ones received are bits of Game_Data::reward_event_value_.
enum class RewardEventGem : int32_t {
  none = 0,
  lovely = 1,
  summer = 2,
  sohot = 4,
};
