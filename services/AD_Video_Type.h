#pragma once

#include <cstdint>

// What a rewarded video is watched for.
enum class AD_Video_Type : int32_t {
  Boost_Gold = 0,
  Boost_Elec = 1,
  Boost_Battery = 2,
  Battery_Charge = 3,
  Reward_Gold = 4,
};
