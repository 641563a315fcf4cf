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

  // What kind of player: "no_ads" (never watches one, keeps its gems),
  // "ads_when_offered" (watches the video a booster, a charge, a reward or a
  // repair offers, and keeps the boosters running) or "gems_spender" (no ads;
  // spends its gems as they come, boosters first).
  std::string player = "no_ads";
  // Seconds from something showing to the finger acting on it: at least the
  // first, on average the first and the second together.
  double reaction_min = 0.4, reaction_mean = 1.0;
  // Seconds of play before a breakdown is noticed, on average; the chance
  // that it is never seen (it repairs itself, for nothing); the chance that
  // a tap meant for a broken part lands beside it.
  double notice_breakdown = 12, miss_breakdown = 0.15, fumble = 0.1;

  bool Watches() const { return player == "ads_when_offered"; }
  bool SpendsGems() const { return player == "gems_spender"; }
  // Sets the kind of player; false for an unknown name.
  bool SetPlayer(const std::string& kind) {
    for (const auto& k : Players())
      if (k == kind) {
        player = kind;
        if (SpendsGems()) gem_reserve = 0;
        return true;
      }
    return false;
  }
  static std::vector<std::string> Players() { return {"no_ads", "ads_when_offered", "gems_spender"}; }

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
