#pragma once

// How long and how often a player plays: sessions at fixed times of day
// (world time, UTC), with the phone put away between them; or always on.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PlayerProfile {
  std::string name;
  // Sessions of a day: start (seconds after midnight) and length (seconds).
  // Empty: the game is never put away.
  struct Session {
    int64_t start;
    int64_t length;
  };
  std::vector<Session> day;
  // Chance of catching the bonus switch each time it shows.
  double catch_switch = 0.6;
  // Taps a second on the empty battery.
  double taps_per_second = 5;
  // Gems kept back before any are spent (repairs, fast charges, doubled rewards).
  int64_t gem_reserve = 300;
  // The run gives up after this many days of the world.
  double max_days = 10;

  bool AlwaysOn() const { return day.empty(); }

  static std::optional<PlayerProfile> Named(const std::string& name) {
    PlayerProfile p;
    p.name = name;
    if (name == "always_on") return p;
    if (name == "four_sessions") {
      constexpr int64_t kHour = 3600, kMinutes20 = 20 * 60;
      p.day = {{8 * kHour, kMinutes20}, {12 * kHour + 1800, kMinutes20}, {18 * kHour, kMinutes20},
               {22 * kHour, kMinutes20}};
      return p;
    }
    return std::nullopt;
  }
  static std::vector<std::string> Names() { return {"always_on", "four_sessions"}; }
};
