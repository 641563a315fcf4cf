/*
 * Runs a LocalizationManager inside a real engine scene and checks which text it answers for a
 * key, given the stored language choice, the device language and the table file on disk. The
 * fixture sets the shared state (resource root, preferences, check keys, device language, log) to
 * known values, a test writes its table, and StartManager builds an engine whose first frame
 * starts the manager. Tests therefore set the language and table before StartManager, and pick up
 * a later table by restarting or by calling LoadLocalizedText. The last two tests go through
 * Nix::ConvertTime, which is handed no manager and depends on the one currently alive.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/EncryptedPrefStore.h"
#include "data/Settings.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "flow/Nix.h"
#include "ui/LocalizationManager.h"

namespace fs = std::filesystem;

namespace {

// The answer the tests expect for a failed lookup; it is compared whole, so it must match the
// manager's own wording exactly.
constexpr const char* kMissing = "Localized text not found";

// In this raw string `\\n` reaches the JSON parser as an escaped backslash followed by n, so the
// parsed text holds those two characters and not a line break. The line break test depends on
// that.
const char* kTable = R"({"items_":[
  {"key_":"greeting","korea_":"안녕하세요","english_":"Hello","japan_":"こんにちは"},
  {"key_":"two_lines","korea_":"첫 줄\\n둘째 줄","english_":"first\\nsecond","japan_":"一行目\\n二行目"},
  {"key_":"caption","korea_":"확인","english_":"OK","japan_":"決定"},
  {"key_":"other_caption","korea_":"닫기","english_":"Close","japan_":"閉じる"}
]})";

// Counts recent log lines whose level and whole text both match. Clear the log first when only the
// lines of one step should count.
int CountLines(engine::LogLevel level, const std::string& text) {
  int n = 0;
  for (auto& line : engine::Log::Recent())
    if (line.level == level && line.text == text) ++n;
  return n;
}

// A resource root of its own with a given table text (or none), the device
// language and the stored language choice, restored afterwards.
class LocalizationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = engine::Resources::Root();
    // Process id and test name keep test processes running side by side, and tests within one
    // process, out of each other's folders.
    root_ = fs::temp_directory_path() / ("zorvik-l10n-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids get reused, so a folder left by an aborted run could still hold an old table.
    fs::remove_all(root_);
    // Writing a file through ofstream does not create its folder, so WriteTable needs this one to
    // exist.
    fs::create_directories(root_ / "Data");
    engine::Resources::SetRoot(root_);
    engine::PrefStore::Instance().DeleteAll();
    // Emptied so that the check key test can tell that starting the manager filled the list.
    EncryptedPrefStore::keys.clear();
    // Tests that name no device language run in English, for example the reload test, which
    // expects "new".
    engine::Device::SetLanguageSetting("en");
    engine::Log::Clear();
  }
  void TearDown() override {
    // The engine goes first, so the manager is destroyed before the root, the preferences and the
    // folder it worked with change.
    engine_.reset();
    engine::Resources::SetRoot(previousRoot_);
    engine::Device::SetLanguageSetting(std::nullopt);
    engine::PrefStore::Instance().DeleteAll();
    fs::remove_all(root_);
  }

  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a manager reads it. An earlier table is overwritten.
  void WriteTable(const std::string& text) { std::ofstream(root_ / "Data/LocalizationData.json") << text; }

  // A scene whose first object carries the manager; the first frame starts it.
  LocalizationManager* StartManager() {
    // Without this reset, make_unique would build the new engine while the old one was still
    // alive, because the assignment destroys the old one last.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    auto* manager = engine_->GetScene().CreateObject("Localization")->AddComponent<LocalizationManager>();
    engine_->Frame();
    // The pointer is borrowed from the scene: it dangles after the next StartManager or once
    // engine_ is reset.
    return manager;
  }

  std::unique_ptr<engine::Engine> engine_;
  fs::path root_;
  fs::path previousRoot_;
};

using LocalizationManagerTest = LocalizationFixture;

}  // namespace

TEST_F(LocalizationManagerTest, TheRunLanguageComesFromTheStoredChoiceElseTheDevice) {
  enum Stored { None, Value, Tampered };
  // Stored numbers follow the language order 0 Korean, 1 English, 2 Japanese. In the row {Value,
  // 2, "ko"} the stored 2 wins over the Korean device and the answer is Japanese.
  const struct {
    Stored stored;
    int value;
    const char* device;
    const char* text;
  } cases[] = {
      {None, 0, "ko", "안녕하세요"},     {None, 0, "ja", "こんにちは"},  {None, 0, "fr", "Hello"},
      {Value, 2, "ko", "こんにちは"},    {Value, 0, "en", "안녕하세요"}, {Value, 1, "ja", "Hello"},
      {Value, -1, "ko", "안녕하세요"},    // negative: no choice made
      {Value, 3, "ja", "こんにちは"},     // outside the three languages: no choice either
      {Tampered, 1, "ja", "こんにちは"},  // edited outside the game: fails its check
  };
  WriteTable(kTable);
  for (const auto& c : cases) {
    // Removes the choice stored by the previous row, which would otherwise decide the language of
    // this one.
    engine::PrefStore::Instance().DeleteAll();
    engine::Device::SetLanguageSetting(c.device);
    if (c.stored != None) EncryptedPrefStore::SetInt("language_type", c.value);
    if (c.stored == Tampered) engine::PrefStore::Instance().SetInt("language_type", c.value + 1);
    LocalizationManager* manager = StartManager();
    ASSERT_TRUE(manager->Is_Ready());
    EXPECT_EQ(manager->GetLocalizedValue("greeting"), c.text)
        << "stored " << c.value << " on a " << c.device << " device";
  }
}

TEST_F(LocalizationManagerTest, InstallsTheCheckKeysOfTheSettingsWhenItStarts) {
  WriteTable(kTable);
  StartManager();
  EXPECT_EQ(EncryptedPrefStore::keys, Settings::Get().PrefCheckKeys());
  EXPECT_EQ(EncryptedPrefStore::keys.size(), 5u);
}

TEST_F(LocalizationManagerTest, LooksUpInTheRunLanguageOrAGivenOne) {
  WriteTable(kTable);
  engine::Device::SetLanguageSetting("ja");
  LocalizationManager* manager = StartManager();
  EXPECT_EQ(manager->current_localization_value_, static_cast<int>(Localization_Type::Japanese));
  EXPECT_EQ(manager->GetLocalizedValue("greeting"), "こんにちは");
  EXPECT_EQ(manager->GetLocalizedValue("greeting", Localization_Type::Korean), "안녕하세요");
  EXPECT_EQ(manager->GetLocalizedValue("greeting", Localization_Type::English), "Hello");
  // 3 lies just past the last language, so even a key that exists gets the not-found text.
  EXPECT_EQ(manager->GetLocalizedValue("greeting", static_cast<Localization_Type>(3)), kMissing);
  EXPECT_EQ(manager->GetLocalizedValue("unknown"), kMissing);
  EXPECT_EQ(manager->GetLocalizedValue("unknown", Localization_Type::English), kMissing);
  EXPECT_EQ(manager->GetLocalizedValue(""), kMissing);
  // With a table loaded, an unknown key is answered without a warning; the same kind of lookup
  // does warn when no table is usable.
  EXPECT_EQ(CountLines(engine::LogLevel::Warning, "Invalide localize key : unknown"), 0);
}

TEST_F(LocalizationManagerTest, BackslashNIsALineBreakInEveryLanguage) {
  WriteTable(kTable);
  LocalizationManager* manager = StartManager();
  // The table holds a backslash and an n here while the expected text holds a real line break, so
  // the conversion must happen between reading the file and answering.
  EXPECT_EQ(manager->GetLocalizedValue("two_lines", Localization_Type::Korean), "첫 줄\n둘째 줄");
  EXPECT_EQ(manager->GetLocalizedValue("two_lines", Localization_Type::English), "first\nsecond");
  EXPECT_EQ(manager->GetLocalizedValue("two_lines", Localization_Type::Japanese), "一行目\n二行目");
}

TEST_F(LocalizationManagerTest, WithoutAUsableTableEveryLookupWarnsAndAnswersNotFound) {
  // In the duplicate row "greeting" itself is fine and appears once, yet it must not be found
  // either: one repeated key rejects the whole table.
  const struct {
    const char* name;
    std::optional<std::string> table;
    const char* error;  // the error line loading writes, if any
  } cases[] = {
      {"missing", std::nullopt, nullptr},
      {"duplicate key",
       R"({"items_":[{"key_":"a","english_":"A"},{"key_":"greeting","english_":"Hi"},{"key_":"a","english_":"B"}]})",
       "LocalizationData duplicate key : a"},
      {"not JSON", "{\"items_\": [", "LocalizationData load error"},
      {"no items", R"({"rows":[]})", "LocalizationData load error"},
      {"items not records", R"({"items_":[1,2]})", "LocalizationData load error"},
  };
  for (const auto& c : cases) {
    // Drops the previous row's file, so a row without a table really starts with none.
    fs::remove(root_ / "Data/LocalizationData.json");
    if (c.table) WriteTable(*c.table);
    engine::Log::Clear();
    LocalizationManager* manager = StartManager();
    EXPECT_FALSE(manager->Is_Ready()) << c.name;
    if (c.error) {
      // Counted before the explicit load below, so the single line belongs to the load done at
      // start.
      EXPECT_EQ(CountLines(engine::LogLevel::Error, c.error), 1) << c.name;
    }
    EXPECT_FALSE(manager->LoadLocalizedText()) << c.name;

    // Leaves only the warnings of the next three lookups to be counted.
    engine::Log::Clear();
    EXPECT_EQ(manager->GetLocalizedValue("greeting"), kMissing) << c.name;
    EXPECT_EQ(manager->GetLocalizedValue("greeting"), kMissing) << c.name;
    EXPECT_EQ(manager->GetLocalizedValue("greeting", Localization_Type::English), kMissing) << c.name;
    // Two and not three: the lookups in the run language warn, the one with a given language stays
    // silent.
    EXPECT_EQ(CountLines(engine::LogLevel::Warning, "Invalide localize key : greeting"), 2) << c.name;
  }
}

TEST_F(LocalizationManagerTest, LoadingAgainTakesTheNewTableWhole) {
  WriteTable(kTable);
  LocalizationManager* manager = StartManager();
  // Shares no key with the first table, so a leftover "greeting" would show that the reload merged
  // the tables instead of replacing the old one.
  WriteTable(R"({"items_":[{"key_":"fresh","korea_":"새","english_":"new","japan_":"新"}]})");
  EXPECT_TRUE(manager->LoadLocalizedText());
  EXPECT_EQ(manager->GetLocalizedValue("fresh"), "new");
  EXPECT_EQ(manager->GetLocalizedValue("greeting"), kMissing);

  // A reload that fails leaves nothing half-loaded answering.
  WriteTable(R"({"items_":[{"key_":"fresh","english_":"one"},{"key_":"fresh","english_":"two"}]})");
  EXPECT_FALSE(manager->LoadLocalizedText());
  EXPECT_FALSE(manager->Is_Ready());
  // Neither the earlier "new" nor the first duplicate "one" may answer after the failed reload.
  EXPECT_EQ(manager->GetLocalizedValue("fresh", Localization_Type::English), kMissing);
}

// Durations read their formats from the shipped table.
TEST_F(LocalizationManagerTest, ConvertTimeSpeaksTheRunLanguage) {
  engine::Resources::SetRoot(fs::path(ZORVIK_SOURCE_DIR) / "resources");
  using Type = Nix::ConvertTimeType;
  // 3725 seconds are 3600 + 2 * 60 + 5, and 90061 are 86400 + 3600 + 60 + 1, one of each unit. The
  // simple type keeps the two largest units, so 90061 gives one day and one hour.
  const struct {
    const char* device;
    double seconds;
    Type type;
    const char* text;
  } cases[] = {
      {"ko", 5, Type::normal, "05초"},
      {"ko", 125, Type::normal, "02분 05초"},
      {"ko", 3725, Type::normal, "01시간 02분 05초"},
      {"ko", 90061, Type::normal, "1일 01시간 01분 01초"},
      {"ko", 90061, Type::simple, "1일 01시간"},
      {"ko", 3725, Type::simple, "01시간 02분"},
      {"en", 5, Type::normal, "05s"},
      {"en", 125, Type::normal, "02m 05s"},
      {"en", 3725, Type::normal, "01h 02m 05s"},
      {"en", 90061, Type::normal, "1d 01h 01m 01s"},
      {"en", 90061, Type::simple, "1d 01h"},
      {"en", 3725, Type::simple, "01h 02m"},
      {"ja", 5, Type::normal, "05秒"},
      {"ja", 125, Type::normal, "02分05秒"},
      {"ja", 3725, Type::normal, "01時間02分05秒"},
      {"ja", 90061, Type::normal, "1日01時間01分01秒"},
      {"ja", 90061, Type::simple, "1日01時間"},
      {"ja", 3725, Type::simple, "01時間02分"},
      {"ja", 3725, Type::boost, "01:02"},  // the clock form needs no words
  };
  for (const auto& c : cases) {
    engine::Device::SetLanguageSetting(c.device);
    LocalizationManager* manager = StartManager();
    ASSERT_TRUE(manager->Is_Ready());
    EXPECT_EQ(Nix::ConvertTime(c.seconds, c.type), c.text) << c.device << " " << c.seconds;
  }
}

TEST_F(LocalizationManagerTest, ConvertTimeKeepsItsOwnFormatsWhenTheTableCannotAnswer) {
  engine::Device::SetLanguageSetting("ko");
  StartManager();  // no table
  // The device is Korean, so the English-style text can only come from ConvertTime's built-in
  // formats.
  EXPECT_EQ(Nix::ConvertTime(125, Nix::ConvertTimeType::normal), "02m 05s");

  WriteTable(kTable);  // a table without the duration keys
  StartManager();
  EXPECT_EQ(Nix::ConvertTime(125, Nix::ConvertTimeType::normal), "02m 05s");

  engine::Resources::SetRoot(fs::path(ZORVIK_SOURCE_DIR) / "resources");
  StartManager();
  // Shows that the same call does speak Korean once the table has the formats, which gives the two
  // fallback checks above their meaning.
  EXPECT_EQ(Nix::ConvertTime(125, Nix::ConvertTimeType::normal), "02분 05초");
  engine_.reset();  // the manager is gone with its scene
  EXPECT_EQ(Nix::ConvertTime(125, Nix::ConvertTimeType::normal), "02m 05s");
}
