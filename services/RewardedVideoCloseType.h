#pragma once

#include <cstdint>

// How a rewarded video ended, as its receiver hears it.
enum class RewardedVideoCloseType : int32_t {
  complete = 0,    // watched to its reward
  close = 1,       // closed before the reward, or cancelled by the game
  load_fail = 2,   // no network, or the video failed to load
  requesting = 3,  // still loading; try again shortly
};
