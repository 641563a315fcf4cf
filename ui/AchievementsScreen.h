#pragma once

#include <nlohmann/json_fwd.hpp>

// The game's own achievements screen (a desktop has no games-service screens).
class AchievementsScreen {
 public:
  // Opens the page and asks the games service for the player's achievements.
  static void Open();
  // Opens the page (when it is not open) with these achievements: the games
  // service's list of {id, percent, completed, hidden}, in its order.
  static void Show(const nlohmann::json& achievements);
  static int OpenCount() { return open_count_; }

 private:
  static inline int open_count_ = 0;
};
