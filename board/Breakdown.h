#pragma once

#include <cstdint>

#include "board/BreakdownType.h"

// What a broken part pays when repaired, and which breakdown it is.
struct Breakdown {
  int64_t reward_repair_gold_ = 0;  // paid when the repair completes
  int64_t reward_ad_repair_gold_ = 0;
  int64_t reward_normal_repair_gold_ = 0;
  BreakdownType breakdown_type_ = BreakdownType::None_Type;
  bool opened_popup_ = false;

  void SetBreakdown(BreakdownType type, int64_t normal_gold, int64_t ad_gold) {
    reward_ad_repair_gold_ = ad_gold;
    reward_normal_repair_gold_ = normal_gold;
    breakdown_type_ = type;
    opened_popup_ = true;
  }
  void ResetBreakdown() { *this = Breakdown{}; }
};
