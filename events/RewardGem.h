#pragma once

#include <cstdint>

// Kinds of a gem grant of the gem server; only restore and connect_event pay out.
enum class RewardGem : int32_t {
  first = 0,
  restore = 1,
  connect_event = 2,
  reassemble = 3,
};
