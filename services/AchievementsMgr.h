#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/Clocks.h"
#include "engine/Routine.h"
#include "flow/SceneSingleton.h"
#include "services/Achievement.h"
#include "services/AchievementData.h"
#include "services/AchievementType.h"

// Follows the player's progress against the achievement table, reports the
// achievements' progress and the five leaderboard scores to the games
// service, and opens the achievement and leaderboard screens.
class AchievementsMgr : public SceneSingleton<AchievementsMgr> {
 public:
  int64_t last_update_gold_ = 0;
  int64_t last_update_tp_ = 0;
  int64_t last_update_playtime_ = 0;
  int64_t last_update_repair_ = 0;
  int64_t last_update_booster_ = 0;
  int64_t last_update_booster_signal_ = 0;
  int64_t last_update_level_ = 0;
  bool UpdatingReportProgress = false;  // an achievement report awaits its answer
  bool achievements_loaded_ = false;
  std::map<std::string, Achievement> uncompleted_achievements;
  std::map<std::string, AchievementData> achievementdatas;
  bool checked_uncompleted_achievements = false;
  engine::DeviceTime last_update_leaderboard_{};  // 1970 at creation
  bool leaderboard_update_ = false;               // a leaderboard pass is running

  // The table, then the player's achievements from the games service.
  void LoadAchievements();

  void IncAchievement(AchievementType type);
  void IncAchievement(AchievementType type, int64_t current_count);
  void UpdateGold();
  void UpdateTP();
  void UpdateMoudle(int32_t module_key, int32_t level);
  void AchivementProgress(const std::string& key, double current_value, double target_value);
  void AchivementCompare(const std::string& key, int64_t current_value, int64_t target_value);

  void UpdateAchivements();
  void UpdateAhievement(const std::string& id, double progress);
  void UpdateScore(const std::string& leaderboard_id, int64_t score, std::function<void(bool)> callback);

  // The menu's achievement and ranking buttons.
  void ShowAhievementsBoard();
  void ShowLeaderboardUI();

  // LoadAchievements calls, and reports sent so far (tests read them).
  int load_count_ = 0;
  int achievement_reports_ = 0;
  int score_reports_ = 0;
  // How often the achievement and leaderboard screens were asked for.
  int board_shows_ = 0;
  int leaderboard_shows_ = 0;

 protected:
  void FixedUpdate() override;

 private:
  engine::Routine UpdateAllScore();
  void CheckAchivementUncompleted();
  void Complete(const std::string& key) { AchivementProgress(key, 1, 1); }
  // Calls `each` with every open achievement of `type`.
  template <class F>
  void ForOpen(AchievementType type, F&& each);
  bool CanReport() const;
  void RequestList();
  // Opens a screen when signed in, signing in first when not.
  void ShowScreen(bool leaderboard);

  bool loading_list_ = false;
  double next_list_try_ = 0;  // game time of the next ask for the list when it failed
  engine::RoutineHandle score_routine_;
};
