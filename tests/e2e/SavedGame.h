#pragma once

// Saved progress put into a data directory the way the game stores it, for
// end-to-end runs that start from a particular point of a game.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/EncryptedPrefStore.h"
#include "data/Game_Local_Save_Data.h"
#include "data/Settings.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"

inline void WriteSavedGame(const std::filesystem::path& data_dir, const nlohmann::json& progress,
                           const nlohmann::json& modules = nullptr) {
  std::filesystem::create_directories(data_dir);
  auto& store = engine::PrefStore::Instance();
  store.Open(data_dir / "preferences");
  EncryptedPrefStore::keys = Settings::Get().PrefCheckKeys();
  EncryptedPrefStore::SetString("zorvik_my_data_v1.5_", progress.dump());
  if (!modules.is_null()) EncryptedPrefStore::SetString("zorvik_modules_data_v1.5_", modules.dump());
  ASSERT_TRUE(store.Commit());
  store.Close();
  store.DeleteAll();
}

// A saved game kept under tests/e2e/data.
inline nlohmann::json SavedGameFixture(const char* name) {
  std::ifstream file(std::filesystem::path(ZORVIK_SOURCE_DIR) / "tests/e2e/data" / name);
  return nlohmann::json::parse(file);
}

// The local settings of a returning player, so a run without the driver
// goes past the story (which waits for taps) by itself.
inline void MarkReturningPlayer(const std::filesystem::path& data_dir) {
  engine::Log::SetEcho(false);
  auto& prefs = engine::PrefStore::Instance();
  prefs.Open(data_dir / "preferences");
  Game_Local_Save_Data local;
  local.LoadData();
  local.first_connect_ = false;
  local.SaveData();
  prefs.Close();
  prefs.DeleteAll();
  engine::Log::SetEcho(true);
}
