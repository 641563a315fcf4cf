#pragma once

// The game's own achievements screen (a desktop has no games-service screens).
class AchievementsScreen {
 public:
  static void Open();
  static int OpenCount() { return open_count_; }

 private:
  static inline int open_count_ = 0;
};
