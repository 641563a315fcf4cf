/*
 * Numbers the sound effects and pairs each number with the clip name that SoundManager loads, so
 * the enum and the name table must keep the same order.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The game's sound effects; the value indexes SoundManager's clip table.
enum class AudioType : int32_t {
  game_start = 0,
  battery_empty = 1,
  battery_fastcharge = 2,
  battery_touch = 3,
  module_change = 4,
  module_charge = 5,
  module_gold = 6,
  module_upgrade = 7,
  signal_create = 8,
  signal_dead = 9,
  bonus_switch = 10,
  break_down = 11,
  break_orverheat = 12,
  break_delay = 13,
  break_batteryheat = 14,
  break_rust = 15,
  break_water = 16,
  break_glass = 17,
  signal_move = 18,
  bonus_switch_appear = 19,
  cartoon_bgm = 20,
  battery_booster_on = 21,
  battery_booster_loop = 22,
  // Not a sound but the count of them: new sounds go before it, with their names at the same place
  // in the table.
  max = 23,
};

// Sizes both the name table and SoundManager's clip table; a name too many does not compile, a
// missing one leaves an empty name at the end.
constexpr int32_t kAudioTypeCount = static_cast<int32_t>(AudioType::max);

// Clip names, by value; each clip is the sound resource "Sounds/<name>".
inline constexpr std::array<std::string_view, kAudioTypeCount> kAudioTypeNames = {
    "game_start",    "battery_empty",      "battery_fastcharge",   "battery_touch", "module_change",
    "module_charge", "module_gold",        "module_upgrade",       "signal_create", "signal_dead",
    "bonus_switch",  "break_down",         "break_orverheat",      "break_delay",   "break_batteryheat",
    "break_rust",    "break_water",        "break_glass",          "signal_move",   "bonus_switch_appear",
    "cartoon_bgm",   "battery_booster_on", "battery_booster_loop",
};
