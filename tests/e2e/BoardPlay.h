#pragma once

// What the end-to-end tests of the board share: the shipped tables, the
// payout a module's row gives, saved progress written beforehand, and the way
// from the title into play.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "data/EncryptedPrefStore.h"
#include "data/Settings.h"
#include "engine/PrefStore.h"
#include "tests/e2e/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kProgressKey = "zorvik_my_data_v1.5_";
constexpr const char* kModulesKey = "zorvik_modules_data_v1.5_";

inline json Table(const char* name) {
  std::ifstream file(fs::path(ZORVIK_SOURCE_DIR) / "resources/Data" / (std::string(name) + ".json"));
  return json::parse(file);
}

// What a module pays per full gauge at a level on its own generation's board,
// with the reward multiplier t (1: no buffs).
inline int64_t Payout(int32_t key, int level, float t = 1.0f) {
  const json table = Table("ModuleData");
  for (const auto& row : table["modules_"])
    if (row["module_key_"] == key) {
      const double r = row["reward_gold_"].get<double>(), p1 = row["property_1_"].get<double>();
      const int64_t l = std::max(level - 1, 0);
      const auto b =
          static_cast<int64_t>((r + static_cast<double>(row["reward_gold_"].get<int64_t>() * l) / std::pow(p1, 3.0)) *
                               row["supply_gauge_"].get<double>());
      return static_cast<int64_t>(static_cast<float>(b) * t);
    }
  return -1;
}

inline json Row(const char* table, const char* array, const char* field, int32_t key) {
  const json rows = Table(table);
  for (const auto& row : rows[array])
    if (row[field] == key) return row;
  return nullptr;
}

// Writes saved progress into a data directory the way the game stores it.
inline void WriteSave(const fs::path& data_dir, const json& progress, const json& modules = nullptr) {
  fs::create_directories(data_dir);
  auto& store = engine::PrefStore::Instance();
  store.Open(data_dir / "preferences");
  EncryptedPrefStore::keys = Settings::Get().PrefCheckKeys();
  EncryptedPrefStore::SetString(kProgressKey, progress.dump());
  if (!modules.is_null()) EncryptedPrefStore::SetString(kModulesKey, modules.dump());
  ASSERT_TRUE(store.Commit());
  store.Close();
  store.DeleteAll();
}

// From the title (through the story of a first start) into play, past the
// tutorial; the state when play began.
inline json ToPlay(Game& game, bool story = true) {
  game.Advance(3.4);
  if (story) {
    EXPECT_EQ(game.FlowState(), "Intro_Prolog");
    for (int page = 0; page < 3; ++page) game.Tap("Canvas/Intro/Prolog/Next");
  }
  for (int i = 0; i < 60 && game.FlowState() != "InGame_Game"; ++i) game.Advance(0.25);
  json state = game.State();
  EXPECT_EQ(state["game_state"], "InGame_Game");
  // Past the first game's tutorial; the state answered is the one play began with.
  game.CloseTutorial();
  return state;
}

inline const json* ModuleOf(const json& board, const std::string& slot) {
  for (const auto& module : board["modules"])
    if (module["slot"] == slot) return &module;
  return nullptr;
}

}  // namespace
