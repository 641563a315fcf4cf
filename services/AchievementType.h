/*
 * Kinds of progress that the game passes to AchievementsMgr's IncAchievement, which keeps the
 * latest one.
 */
#pragma once

#include <cstdint>

// What an achievement measures.
enum class AchievementType : int32_t {
  None = 0,
  Connection = 1,
  Have_Gold = 2,
  Have_Same_Gold = 3,
  Have_TP = 4,
  Enchant_Module = 5,
  Equip_Module = 6,
  Booster = 7,
  BreakDown = 8,
  Booster_Battery = 9,
  Battery_Change = 10,
};
