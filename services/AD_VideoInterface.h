#pragma once

#include "services/RewardedVideoCloseType.h"

// A receiver of rewarded-video results; it hears each show's result once.
class AD_VideoInterface {
 public:
  virtual ~AD_VideoInterface() = default;
  virtual void AD_VideoResult(RewardedVideoCloseType type) = 0;
};
