#pragma once

// Saved progress put into a data directory the way the game stores it, for
// end-to-end runs that start from a particular point of a game.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/EncryptedPrefStore.h"
#include "data/Settings.h"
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
