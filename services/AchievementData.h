#pragma once

#include <cstdint>
#include <string>

#include "services/AchievementType.h"

// One row of the achievement table "Data/Achievements".
struct AchievementData {
  std::string key_;  // the games service's achievement id
  AchievementType type_ = AchievementType::None;
  int64_t value001_ = 0;  // the target: a count, an amount, or a board, battery or module key
  int32_t value002_ = 0;  // Enchant_Module: the module whose successor completes it at start-up
  int32_t value003_ = 0;
  int32_t value004_ = 0;
  std::string title_;
};
