/*
 * Checks how settings are gathered from a JSON file, the environment and the command line, how bad
 * values are refused, and what installing the result changes elsewhere. Most tests go through
 * Settings::Load with a Sources whose environment lookup reads a map, then compare the returned
 * values and the lines left in engine::Log. The log and the installed settings are shared by the
 * whole process, so the fixture empties the log before a test and puts default settings back after
 * it. Where the real environment matters, ScopedEnv changes it for the length of a scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "data/Settings.h"
#include "engine/DataDirectory.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "tests/io/ScopedEnv.h"
#include "tests/io/TempDir.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::Clear(); }
  // Install runs after ClearSecrets, so anything it registers for the default settings is still
  // there for the next test.
  void TearDown() override {
    engine::Log::ClearSecrets();
    Settings::Install(Settings());
  }

  // Runs a load from literal file text and a pretend environment. The file is rewritten on each
  // call, so one test can load several texts in turn.
  Settings LoadWith(const std::string& fileText, std::map<std::string, std::string> env = {}) {
    WriteFile(file, fileText);
    Settings::Sources sources;
    sources.configFile = file;
    // The lookup owns its copy of the map, while lastEnv lives in the fixture. A null result means
    // the variable is unset, as with getenv.
    sources.environment = [env = std::move(env), this](const char* name) -> const char* {
      auto it = env.find(name);
      if (it == env.end()) return nullptr;
      // The returned pointer is good until the next name that is found, when lastEnv is
      // overwritten. The loader has to use or copy one value before asking for another.
      lastEnv = it->second;
      return lastEnv.c_str();
    };
    return Settings::Load(sources);
  }

  // Counts errors since the last Log::Clear; warnings and information do not add to it.
  int ErrorLines() const {
    int n = 0;
    for (const auto& line : engine::Log::Recent())
      if (line.level == engine::LogLevel::Error) ++n;
    return n;
  }

  // Must stay above file, whose initializer uses it: members are initialized in the order they are
  // declared.
  TempDir dir;
  std::filesystem::path file = dir / "settings.json";
  std::string lastEnv;
};

}  // namespace

// Overlaps decide the outcome: leaderboard_1 is in the file and the environment, data_dir and
// language in the file and the command line. time_server_url comes from the file alone, and
// leaderboard_2 from nowhere, so it keeps its default.
TEST_F(SettingsTest, FileThenEnvironmentThenCommandLine) {
  WriteFile(file, R"({"time_server_url":"http://127.0.0.1:9/","leaderboard_1":"from-file","web_timeout_seconds":3,
                      "web_max_body_bytes":1000,"language":"ko","data_dir":"/from/file"})");
  Settings::Sources sources;
  sources.configFile = file;
  sources.dataDir = "/from/command/line";
  sources.language = "ja";
  std::map<std::string, std::string> env = {{"ZORVIK_LEADERBOARD_1", "from-env"}, {"ZORVIK_WEB_TIMEOUT_SECONDS", "2.5"}};
  sources.environment = [&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  Settings s = Settings::Load(sources);
  EXPECT_EQ(s.time_server_url, "http://127.0.0.1:9/");
  EXPECT_EQ(s.leaderboard_1, "from-env");
  // Exact comparison works because 2.5 has an exact binary form.
  EXPECT_EQ(s.web_timeout_seconds, 2.5);
  EXPECT_EQ(s.web_max_body_bytes, 1000);
  EXPECT_EQ(s.data_dir, "/from/command/line");
  EXPECT_EQ(s.language, "ja");
  EXPECT_EQ(s.leaderboard_2, Settings().leaderboard_2);
  EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(SettingsTest, MalformedFileIsOneErrorNamingItAndAllDefaults) {
  const Settings defaults;
  // In turn: good members followed by a stray word, no text at all, valid JSON that is not an
  // object, and bytes that are not UTF-8.
  for (const char* text :
       {R"({"leaderboard_1":"early", "coupon_code":"SECRETCODE12345" oops})", "", "[1,2]", "\xff\xfe"}) {
    SCOPED_TRACE(text);
    engine::Log::Clear();
    Settings s = LoadWith(text);
    EXPECT_EQ(s.leaderboard_1, defaults.leaderboard_1);  // nothing half-applied
    EXPECT_EQ(s.coupon_code, "");
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(engine::Log::Contains("Settings file " + file.string()));
    // The file's contents, secrets among them, stay out of the log.
    EXPECT_FALSE(engine::Log::Contains("SECRETCODE12345"));
  }
}

TEST_F(SettingsTest, BadValuesAreRefusedOneByOne) {
  struct Case {
    const char* json;
    const char* setting;
  };
  // One bad value per entry. "lowercase12345x" has 15 characters, as many as the coupon accepted
  // in the next test, so its length is not what gets it refused.
  const Case cases[] = {
      {R"({"leaderboard_1":5})", "leaderboard_1"},
      {R"({"web_timeout_seconds":"fast"})", "web_timeout_seconds"},
      {R"({"web_timeout_seconds":0})", "web_timeout_seconds"},
      {R"({"web_max_body_bytes":1.5})", "web_max_body_bytes"},
      {R"({"ad_fill_rate":1.5})", "ad_fill_rate"},
      {R"({"pref_private_key":"short"})", "pref_private_key"},
      {R"({"pref_check_key_3":"nine char"})", "pref_check_key_3"},
      {R"({"pref_check_key_1":"tab\tkey"})", "pref_check_key_1"},
      {R"({"coupon_code":"lowercase12345x"})", "coupon_code"},
      {R"({"coupon_code":"ABC"})", "coupon_code"},
      {R"({"time_server_url":"ftp://example.com/"})", "time_server_url"},
  };
  const Settings defaults;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    engine::Log::Clear();
    std::string json = c.json;
    // Puts a good setting right after the opening brace: {"leaderboard_1":5} becomes
    // {"leaderboard_2":"still applied","leaderboard_1":5}. The trailing comma means a case must
    // hold at least one member.
    json.insert(1, R"("leaderboard_2":"still applied",)");
    Settings s = LoadWith(json);
    EXPECT_EQ(s.Value(c.setting), defaults.Value(c.setting));
    EXPECT_EQ(s.leaderboard_2, "still applied");
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(engine::Log::Contains(std::string("\"") + c.setting + "\" must be"));
  }
  // The same checks hold for the environment.
  engine::Log::Clear();
  // The file is valid and empty, so both errors counted below come from the environment.
  Settings s = LoadWith("{}", {{"ZORVIK_WEB_MAX_BODY_BYTES", "lots"}, {"ZORVIK_PREF_CHECK_KEY_2", "x"}});
  EXPECT_EQ(s.web_max_body_bytes, defaults.web_max_body_bytes);
  EXPECT_EQ(s.pref_check_key_2, defaults.pref_check_key_2);
  EXPECT_EQ(ErrorLines(), 2);
  EXPECT_FALSE(engine::Log::Contains("\"x\""));
}

TEST_F(SettingsTest, GoodValuesOfTheRightFormAreTaken) {
  Settings s = LoadWith(R"({"coupon_code":"ZORVIK2025GEMS1","pref_private_key":"abcdefghijklmnopqrs",
                            "pref_check_key_5":"12345678","ad_fill_rate":0,"gem_server_url":"https://gems.test"})");
  EXPECT_EQ(ErrorLines(), 0);
  EXPECT_EQ(s.coupon_code, "ZORVIK2025GEMS1");
  EXPECT_EQ(s.pref_private_key, "abcdefghijklmnopqrs");
  // The list counts from zero, so pref_check_key_5 is at index 4.
  EXPECT_EQ(s.PrefCheckKeys()[4], "12345678");
  EXPECT_EQ(s.ad_fill_rate, 0);
}

TEST_F(SettingsTest, UnknownKeysWarnAndMissingFilesAreToldApart) {
  LoadWith(R"({"time_server_ur":"http://x/"})");
  EXPECT_TRUE(engine::Log::Contains("unknown setting \"time_server_ur\""));
  EXPECT_EQ(ErrorLines(), 0);

  engine::Log::Clear();
  Settings::Sources sources;
  sources.configFile = dir / "absent.json";
  Settings::Load(sources);
  EXPECT_TRUE(engine::Log::Contains("Settings file " + (dir / "absent.json").string() + " not found"));

  // The default file may simply not exist.
  engine::Log::Clear();
  // Has to be in place before Load({}), which names no file and so looks under this directory for
  // zorvik/settings.json.
  ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
  Settings::Load({});
  EXPECT_EQ(engine::Log::Recent().size(), 0u);
  std::filesystem::create_directories(dir / "zorvik");
  WriteFile(dir / "zorvik" / "settings.json", R"({"leaderboard_2":"xdg"})");
  EXPECT_EQ(Settings::Load({}).leaderboard_2, "xdg");
}

TEST_F(SettingsTest, InstalledSecretsNeverReachTheLog) {
  Settings s = LoadWith(R"({"auth_password":"hunter2-password","coupon_code":"ZORVIK2025GEMS1"})");
  Settings::Install(s);
  engine::Log::Info("signing in with hunter2-password");
  engine::Log::Warning("coupon ZORVIK2025GEMS1 used");
  // This key was not in the file, so the default value is masked as well.
  engine::Log::Info(std::string("private key ") + s.pref_private_key);
  EXPECT_FALSE(engine::Log::Contains("hunter2-password"));
  EXPECT_FALSE(engine::Log::Contains("ZORVIK2025GEMS1"));
  EXPECT_FALSE(engine::Log::Contains(s.pref_private_key));
  EXPECT_TRUE(engine::Log::Contains("signing in with ***"));
  // Masking changes the logged text; the installed value stays whole.
  EXPECT_EQ(Settings::Get().auth_password, "hunter2-password");
}

TEST_F(SettingsTest, DataDirectoryFollowsXdgUnlessGiven) {
  ScopedEnv home("HOME", "/home/someone");
  {
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(Settings().DataDir(), "/home/someone/.local/share/zorvik");
  }
  {
    // A relative XDG_DATA_HOME is passed over, giving the same result as none.
    ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(Settings().DataDir(), "/home/someone/.local/share/zorvik");
  }
  ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
  Settings s;
  EXPECT_EQ(s.DataDir(), "/xdg/data/zorvik");
  EXPECT_EQ(s.CloudDir(), "/xdg/data/zorvik/cloud");
  EXPECT_EQ(s.PreferenceFile(), "/xdg/data/zorvik/preferences");
  // A given directory is used as it stands, with no "zorvik" added below it.
  s.data_dir = "/given";
  EXPECT_EQ(s.PreferenceFile(), "/given/preferences");
  s.content_host_url = "https://cdn.test/";
  EXPECT_EQ(s.BadUsersUrl(), "https://cdn.test/plomwick/zorvik/badusers_aos.json");
}

// Without HOME and a passwd entry the saves go somewhere temporary: said, with where.
TEST_F(SettingsTest, TheHomeDirectoryAndWhereSavesGoWithoutOne) {
  struct Case {
    const char* home;
    const char* passwd;
    std::string expected;
    bool said;
  } cases[] = {
      {"/home/someone", "/home/other", "/home/someone", false},
      {nullptr, "/home/other", "/home/other", false},
      {"", "/home/other", "/home/other", false},
      {nullptr, nullptr, std::filesystem::temp_directory_path().string(), true},
      {"", "", std::filesystem::temp_directory_path().string(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    engine::Log::Clear();
    // Both candidates are passed in, so no real variable or account is involved. HOME wins over
    // passwd, and an empty string counts as missing.
    EXPECT_EQ(engine::DataDirectory::Home(c.home, c.passwd), c.expected);
    EXPECT_EQ(engine::Log::Contains("No home directory (HOME is unset and the user has no passwd entry): settings and "
                                    "saves go to " +
                                    c.expected),
              c.said);
  }
}

TEST_F(SettingsTest, InstallHandsTheLanguageToTheDevice) {
  ScopedEnv all("LC_ALL", "ko_KR.UTF-8");
  Settings s;
  s.language = "ja";
  Settings::Install(s);
  EXPECT_EQ(engine::Device::Language(), "ja");
  // With the installed "ja" gone, the device falls back to the locale, where ko_KR.UTF-8 gives
  // "ko".
  Settings::Install(Settings());
  EXPECT_EQ(engine::Device::Language(), "ko");
}

TEST_F(SettingsTest, EverySettingIsDocumentedWithItsDefault) {
  std::ifstream in(std::filesystem::path(ZORVIK_SOURCE_DIR) / "docs" / "settings.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  // A file that could not be opened also ends up as empty text, so this stops the test before the
  // row checks.
  ASSERT_FALSE(doc.empty());
  for (const auto& info : Settings::All()) {
    SCOPED_TRACE(info.name);
    // The backticks and bars keep a name from matching inside a longer one or in running text.
    const std::string row = "| `" + info.name + "` | ";
    auto at = doc.find(row);
    ASSERT_NE(at, std::string::npos);
    // The cell runs from the end of row to the next " |". With at = 100, a row of 15 characters
    // and the bar found at 122, the length is 122 - 100 - 15 = 7, enough for "(empty)".
    const std::string cell = doc.substr(at + row.size(), doc.find(" |", at + row.size()) - at - row.size());
    if (info.secret && !info.defaultText.empty())
      EXPECT_EQ(cell, "built-in fixed value");  // not repeated in the docs
    else if (info.defaultText.empty())
      EXPECT_EQ(cell, "(empty)");
    else
      EXPECT_EQ(cell, "`" + info.defaultText + "`");
  }
}
