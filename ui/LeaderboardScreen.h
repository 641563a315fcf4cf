#pragma once

#include <nlohmann/json_fwd.hpp>

// The game's own leaderboard screen (a desktop has no games-service screens):
// each of the five boards with its top entries, the player's rank and the
// player's neighbours.
class LeaderboardScreen {
 public:
  static constexpr int kBoards = 5;
  static constexpr int kTopShown = 3;

  // Opens the page and asks the games service for the five boards.
  static void Open();
  // Opens the page (when it is not open) with the five boards' answers, in
  // the boards' order: each the service's {top, player, around}, or null
  // when that board could not be read.
  static void Show(const nlohmann::json& boards);
  static int OpenCount() { return open_count_; }

 private:
  static inline int open_count_ = 0;
};
