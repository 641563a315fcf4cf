/*
 * Loads the module, board and battery tables from JSON files in one directory and answers
 * questions about prices and payouts from them. The constructor does all the reading and fills
 * three maps by key; after that the object is only read. Lookups return pointers into those maps,
 * or null for an unknown key, so a pointer must not outlive the object. The payout and price
 * formulas are static and need only a row, a level and, for the payout, the board's generation.
 */
#pragma once

// What a player can read off the game before deciding what to buy: the
// shipped tables (prices, rewards, development costs, batteries) and the
// payout and price formulas the module and board popups show.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

struct ModuleRow {
  int32_t key = 0;
  std::string type;
  int generation = 0;
  int gauge = 1;
  int64_t reward = 0;
  int64_t levelup_cost = 0;
  // p1 flattens the growth of the reward in PerTouch; p2 is the exponent and p3 the scale of the
  // growth in LevelUpPrice.
  float p1 = 1, p2 = 1, p3 = 0;
  int level_max = 1;
  int levelup_tp = 0;
  int64_t price = 0;
  int32_t next = 0;
  int32_t prev = 0;
  int change_tp = 0;
};

struct BoardRow {
  int32_t key = 0;
  int generation = 0;
  int64_t develop_gold = 0;
  int32_t develop_tp = 0;
  int32_t next = 0;
  double interval = 3;
  double signal_cost = 6;
  int finger_charge = 1;
};

struct BatteryRow {
  int32_t key = 0;
  int capacity = 0;
  int64_t change_cost = 0;
  int32_t next = 0;
};

class BalanceTables {
 public:
  explicit BalanceTables(const std::filesystem::path& dir) {
    const nlohmann::json modules = Read(dir, "ModuleData"), boards = Read(dir, "BoardData"),
                         batteries = Read(dir, "BatteryData");
    for (const auto& r : modules["modules_"]) {
      ModuleRow m;
      m.key = r["module_key_"];
      m.type = r["module_type_"];
      m.generation = r["generation_"];
      // A gauge of zero or less in the table is read as 1.
      m.gauge = std::max(1, r["supply_gauge_"].get<int>());
      m.reward = r["reward_gold_"];
      m.levelup_cost = r["lvup_cost_"];
      m.p1 = r["property_1_"];
      m.p2 = r["property_2_"];
      m.p3 = r["property_3_"];
      m.level_max = r["lv_max_"];
      m.levelup_tp = r["reward_levelup_tp_"];
      m.price = r["purchase_price_"];
      m.next = r["change_module_key_"];
      m.prev = r["prev_md_"];
      m.change_tp = r["reward_change_tp_"];
      // If a key occurs twice, the later row replaces the earlier one.
      modules_[m.key] = m;
    }
    for (const auto& r : boards["board_infos_"]) {
      BoardRow b;
      b.key = r["key_"];
      b.generation = r["generation_"];
      b.develop_gold = r["change_cost_gold_"];
      b.develop_tp = r["change_cost_tp_"];
      b.next = r["change_board_key_"];
      b.interval = r["signal_interval_"];
      b.signal_cost = r["signal_cost_"];
      // The one field that may be absent; it then counts as 1.
      b.finger_charge = r.value("battery_charge_", 1);
      boards_[b.key] = b;
    }
    for (const auto& r : batteries["battery_infos_"]) {
      BatteryRow b;
      b.key = r["key_"];
      b.capacity = r["battery_capacity_"];
      b.change_cost = r["change_cost_"];
      b.next = r["change_battery_key_"];
      batteries_[b.key] = b;
    }
  }

  const ModuleRow* Module(int32_t key) const { return Find(modules_, key); }
  const BatteryRow* Battery(int32_t key) const { return Find(batteries_, key); }
  // Scans in ascending key order, so the lowest key wins if boards share a generation.
  const BoardRow* BoardOfGeneration(int generation) const {
    for (const auto& [key, b] : boards_)
      if (b.generation == generation) return &b;
    return nullptr;
  }
  // The "+n" a module shows: its level and the top levels of its line before it.
  int TotalLevel(int32_t key, int level) const {
    int total = level;
    // Follows prev until it is 0 or names no module, so the links must not form a circle. Level 3
    // after a single predecessor with level_max 10 gives 13.
    for (const ModuleRow* m = Module(key); m && m->prev > 0;) {
      m = Module(m->prev);
      if (m) total += m->level_max;
    }
    return total;
  }
  // Hours a development of a board of this generation takes.
  static int DevelopmentHours(int generation) {
    return generation == 1 ? 1 : generation == 2 ? 2 : generation == 3 ? 4 : 8;
  }

  // Gold one touch is worth on average (a full gauge pays the gauge's worth
  // at once), on a board of `board_generation`, without buffs.
  static double PerTouch(const ModuleRow& m, int level, int board_generation) {
    const double l = std::max(level - 1, 0);
    const double r = static_cast<double>(m.reward);
    // Level 1 pays the plain reward. With reward 100 and p1 2, level 5 gives 100 + 100 * 4 / 8 =
    // 150.
    const double base = r + r * l / std::pow(static_cast<double>(m.p1), 3.0);
    // Each generation of distance, either way, takes off a tenth; the cap at 10 keeps the payout
    // from going negative.
    const int away = std::min(10, std::abs(m.generation - board_generation));
    return base * (1.0 - away / 10.0);
  }
  static int64_t LevelUpPrice(const ModuleRow& m, int level) {
    const double l = std::max(level - 1, 0);
    // Worked out in float, so switching to double could shift a price after the cut to whole gold.
    // Cost 720, p3 0.5 and p2 2 give f = 5, and level 4 costs 9 * 5 + 720 = 765.
    const float f = (m.p3 * static_cast<float>(m.levelup_cost)) / 72.0f;
    return static_cast<int64_t>(std::pow(l, static_cast<double>(m.p2)) * f + static_cast<double>(m.levelup_cost));
  }

 private:
  static nlohmann::json Read(const std::filesystem::path& dir, const char* name) {
    std::ifstream file(dir / (std::string(name) + ".json"));
    if (!file) throw std::runtime_error("cannot read " + (dir / name).string() + ".json");
    // Malformed JSON throws here, so the constructor fails as it does for an unreadable file.
    return nlohmann::json::parse(file);
  }
  template <class Row>
  static const Row* Find(const std::map<int32_t, Row>& rows, int32_t key) {
    auto it = rows.find(key);
    return it == rows.end() ? nullptr : &it->second;
  }

  std::map<int32_t, ModuleRow> modules_;
  std::map<int32_t, BoardRow> boards_;
  std::map<int32_t, BatteryRow> batteries_;
};
