#pragma once

#include <cstdint>

// How a rewarded video ended.
enum class RewardedVideoCloseType : int32_t {
  complete = 0,    // watched to its reward
  close = 1,       // closed before the reward, or cancelled by the game
  load_fail = 2,   // no network, or the video did not load
  requesting = 3,  // a video is being loaded; try again shortly
};

// Whoever offered a rewarded video hears how it ended.
class AD_VideoInterface {
 public:
  virtual ~AD_VideoInterface() = default;
  virtual void AD_VideoResult(RewardedVideoCloseType type) = 0;
};
