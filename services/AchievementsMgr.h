#pragma once

#include <cstdint>

#include "flow/SceneSingleton.h"
#include "services/AchievementType.h"

// Achievements of the games service. Until the service is connected nothing
// is loaded or reported; the calls are where the game reports progress, and
// the counters show that it did.
class AchievementsMgr : public SceneSingleton<AchievementsMgr> {
 public:
  // After a sign-in at the login step.
  void LoadAchievements() { ++load_count_; }
  // Stand-ins: they only count.
  void IncAchievement(AchievementType type, int64_t value = 1) {
    ++reports_;
    last_type_ = type;
    last_value_ = value;
  }
  void UpdateGold() {}
  void UpdateTP() {}
  void UpdateMoudle(int32_t /*module_key*/, int32_t /*level*/) { ++reports_; }
  // The service's achievements and leaderboard screens (stand-ins: they count).
  void ShowAhievementsBoard() { ++board_shows_; }
  void ShowLeaderboardUI() { ++leaderboard_shows_; }
  int board_shows_ = 0;
  int leaderboard_shows_ = 0;

  // How often LoadAchievements ran and how many reports came (tests read them).
  int load_count_ = 0;
  int reports_ = 0;
  AchievementType last_type_ = AchievementType::None;
  int64_t last_value_ = 0;
};
