// Saved progress that does not check out: rejected with a warning and a copy
// kept beside the preference file; unreadable modules told like malformed ones.

#include <gtest/gtest.h>

#include <string>

#include "board/Board_Manager.h"
#include "board/Module_Manager.h"
#include "data/EncryptedPrefStore.h"
#include "data/Game_Data_Manager.h"
#include "data/Settings.h"
#include "engine/Engine.h"
#include "engine/JsonRecord.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "tests/io/TempDir.h"

namespace {

const std::string kProgress = "zorvik_my_data_v1.5_";
const std::string kModules = "zorvik_modules_data_v1.5_";

// The managers on the shipped tables, over a preference file of their own.
class SavedProgressCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    EncryptedPrefStore::keys = Settings::Get().PrefCheckKeys();
    prefs.Open(dir / "preferences");
    prefs.DeleteAll();
    Board_Manager::Instance()->LoadData();
    Module_Manager::Instance()->ReadModuleData();
    engine.Frame();
    engine::Log::Clear();
  }
  void TearDown() override {
    prefs.DeleteAll();
    prefs.Close();
    engine::Log::SetEcho(true);
  }

  Game_Data_Manager* Load() {
    auto* data = Game_Data_Manager::Instance();
    data->LoadDataClear();
    data->LoadSavedGameData();
    EXPECT_TRUE(data->IsLoadedSaveData());
    EXPECT_TRUE(data->LoadGameData());
    return data;
  }
  static std::vector<engine::LogLine> Lines(engine::LogLevel level) {
    std::vector<engine::LogLine> out;
    for (const auto& line : engine::Log::Recent())
      if (line.level == level) out.push_back(line);
    return out;
  }

  TempDir dir;
  engine::Engine engine;
  engine::PrefStore& prefs = engine::PrefStore::Instance();
};

}  // namespace

// Edited outside the game: the digest no longer matches. The game starts anew,
// but says so and keeps what it could not accept.
TEST_F(SavedProgressCheckTest, AnEntryWhoseDigestFailsIsRejectedAndKeptAside) {
  EncryptedPrefStore::SetString(kProgress, R"({"gold_":1234,"gem_":77,"board_key_":2})");
  EncryptedPrefStore::SetString(kModules, R"({"modules_":[]})");
  prefs.SetString(kProgress, R"({"gold_":987654321,"gem_":77,"board_key_":2})");  // the digest is now stale
  ASSERT_TRUE(prefs.Commit());
  engine::Log::Clear();

  Game_Data_Manager* data = Load();
  EXPECT_EQ(data->current_game_data_.board_key_, 1);  // a new game
  auto warnings = Lines(engine::LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].text.find("saved progress was rejected"), std::string::npos) << warnings[0].text;
  EXPECT_NE(warnings[0].text.find((dir / "preferences.rejected").string()), std::string::npos) << warnings[0].text;
  EXPECT_EQ(warnings[0].text.find("987654321"), std::string::npos);

  // The copy holds the entry as it was stored, digest and all, in the
  // preference file's own form.
  auto copy = engine::PrefStore::Decode(ReadFile(dir / "preferences.rejected"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(std::get<std::string>(copy->at(kProgress)), R"({"gold_":987654321,"gem_":77,"board_key_":2})");
  EXPECT_TRUE(copy->count(kProgress + "_encryption_check"));
  EXPECT_TRUE(copy->count(kProgress + "_used_key"));
  EXPECT_FALSE(copy->count(kModules));  // that one was fine

  // A second rejection does not overwrite the first copy.
  Load();
  EXPECT_TRUE(std::filesystem::exists(dir / "preferences.rejected"));
  EXPECT_TRUE(std::filesystem::exists(dir / "preferences.rejected.1"));
}

TEST_F(SavedProgressCheckTest, AbsentAndGoodEntriesAreNotRejected) {
  Load();  // nothing saved: a first start
  EncryptedPrefStore::SetString(kProgress, R"({"gold_":1234})");
  Load();
  EXPECT_EQ(Game_Data_Manager::Instance()->current_game_data_.gold_, 1234);
  EXPECT_TRUE(Lines(engine::LogLevel::Warning).empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "preferences.rejected"));
}

TEST_F(SavedProgressCheckTest, SavedModulesOfTheWrongShapeAreToldLikeMalformedOnes) {
  const std::string malformed = "{\"modules_\":[";
  for (const std::string& text : {malformed, std::string(R"({"modules_":5})"), std::string(R"({"modules_":[5]})"),
                                  std::string(R"({"modules_":{"a":1}})"), std::string(R"({"other":[]})")}) {
    SCOPED_TRACE(text);
    EncryptedPrefStore::SetString(kModules, text);
    engine::Log::Clear();
    Game_Data_Manager* data = Load();
    auto errors = Lines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "LoadGameData saved modules are unreadable; starting from the default modules");
    EXPECT_FALSE(data->current_game_data_.save_module_map_.Empty());  // the default modules
  }
}
