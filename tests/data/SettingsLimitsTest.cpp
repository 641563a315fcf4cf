// Settings files and values that once ended the game or were cast out of range:
// each is one clear line and the game goes on with the defaults.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "data/Settings.h"
#include "engine/Log.h"
#include "tests/io/TempDir.h"

namespace {

// Loads settings from a file in a temporary directory and with a made-up environment, then looks
// at the resulting values and the log lines. The real environment plays no part, so a variable set
// on the machine can't change a result.
class SettingsLimitsTest : public ::testing::Test {
 protected:
  // The log is shared by the whole process, and lines from an earlier test would upset the counts
  // below.
  void SetUp() override { engine::Log::Clear(); }

  // Overwrites the same file on each call, so a loop over cases never sees the text of the case
  // before.
  Settings LoadFile(const std::string& text) {
    WriteFile(file, text);
    return LoadFrom(file);
  }
  Settings LoadFrom(const std::filesystem::path& path, std::map<std::string, std::string> env = {}) {
    Settings::Sources sources;
    sources.configFile = path;
    // Behaves like getenv: null for an unset name, otherwise a pointer that stays valid only until
    // the next name is found. The text lives in lastEnv because the caller gets a bare pointer, so
    // the fixture must outlive the load.
    sources.environment = [env = std::move(env), this](const char* name) -> const char* {
      auto it = env.find(name);
      if (it == env.end()) return nullptr;
      lastEnv = it->second;
      return lastEnv.c_str();
    };
    return Settings::Load(sources);
  }
  static std::vector<engine::LogLine> Lines() { return engine::Log::Recent(); }

  // Has to stay above file, whose initial value is built from it; members are initialised in the
  // order of declaration.
  TempDir dir;
  std::filesystem::path file = dir / "settings.json";
  std::string lastEnv;
};

}  // namespace

// Whatever the JSON library objects to, the line names the file, the line and
// the column (of the last character read: the end of the offending token), and
// never quotes the text (it may hold secrets).
TEST_F(SettingsLimitsTest, EveryJsonErrorIsTheOneLineWithItsPosition) {
  struct Case {
    std::string text;
    const char* position;
  };
  // Columns count from 1. In the second case the password's closing quote is column 29, the comma
  // 30, "x" takes 32 to 34, the colon 35, and -1e400 takes 36 to 41, so 41 is reported. In the
  // third, the invalid UTF-8 byte itself is column 20. The last text simply ends, at column 29.
  const Case cases[] = {
      {"{\"auth_password\":\"SECRETWORD\",\n \"web_timeout_seconds\":1e400}", "line 2, column 28"},
      {"{\"auth_password\":\"SECRETWORD\", \"x\":-1e400}", "line 1, column 41"},
      {"{\"auth_password\":\"SECRETWORD\",\n\n \"leaderboard_1\":\"a\xff\"}", "line 3, column 20"},
      {"{\"auth_password\":\"SECRETWORD\" \"x\"}", "line 1, column 33"},
      {"{\"auth_password\":\"SECRETWORD\"", "line 1, column 29"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Log::Clear();
    // Declared outside the macro, whose statement has a scope of its own, so that the checks below
    // can use it.
    Settings s;
    EXPECT_NO_THROW(s = LoadFile(c.text));
    // The password stands before the error in each text. Finding it here would mean that a broken
    // file had been applied in part.
    EXPECT_EQ(s.auth_password, "");
    EXPECT_EQ(s.web_timeout_seconds, Settings().web_timeout_seconds);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    // Compared as a whole, not searched, so any piece of the file's text added to the message
    // would fail the test.
    EXPECT_EQ(lines[0].text, "Settings file " + file.string() + " is not valid JSON (" + c.position +
                                 "); using the built-in defaults");
  }
}

TEST_F(SettingsLimitsTest, FilesThatAreNoPlainTextFileAreRefusedWithoutReading) {
  // A FIFO would block the start for ever, /dev/zero would fill the memory.
  const auto fifo = dir / "fifo.json";
  // Stops the test if the FIFO can't be made, since the loop would then try a missing file
  // instead.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Valid JSON with 2 << 20 = 2,097,152 letters, so its size is the only reason to refuse it. Had
  // it been read, leaderboard_1 would hold those letters and differ from the default.
  WriteFile(dir / "huge.json", "{\"leaderboard_1\":\"" + std::string(2 << 20, 'a') + "\"}");
  for (const auto& path : {fifo, std::filesystem::path("/dev/zero"), dir / "huge.json", dir.path()}) {
    SCOPED_TRACE(path);
    engine::Log::Clear();
    Settings s = LoadFrom(path);
    EXPECT_EQ(s.leaderboard_1, Settings().leaderboard_1);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    // Only the path and the ending are fixed; the reason between them may differ for each kind of
    // path.
    EXPECT_NE(lines[0].text.find("Settings file " + path.string()), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("using the built-in defaults"), std::string::npos) << lines[0].text;
  }
}

// Each numeric setting has a range; a value outside it, or of the wrong kind,
// is an error line saying what is wrong, and the setting keeps its default.
TEST_F(SettingsLimitsTest, NumbersOutsideTheirRangeSayWhatIsWrong) {
  struct Case {
    const char* json;
    const char* setting;
    const char* says;
  };
  // The large integers sit at the edges of 64 bits. 9223372036854775808 is 2^63, one more than a
  // signed value holds, and 18446744073709551615 would become -1 in a signed cast and be called
  // too small. The message must show the number as it was given. 1073741825 is just one above the
  // limit of 2^30. Texts that end in a semicolon are only the start of the reason.
  const Case cases[] = {
      {R"({"web_timeout_seconds":1e300})", "web_timeout_seconds", "must be at most 3600 (1e+300 is too large)"},
      {R"({"web_timeout_seconds":3600.5})", "web_timeout_seconds", "must be at most 3600 (3600.5 is too large)"},
      {R"({"web_timeout_seconds":0})", "web_timeout_seconds", "must be at least 0.001 (0 is too small)"},
      {R"({"web_timeout_seconds":-2})", "web_timeout_seconds", "must be at least 0.001 (-2 is too small)"},
      // Below a millisecond the request would have no timeout at all.
      {R"({"web_timeout_seconds":0.0004})", "web_timeout_seconds", "must be at least 0.001 (4e-04 is too small)"},
      {R"({"web_timeout_seconds":1e-300})", "web_timeout_seconds", "must be at least 0.001 (1e-300 is too small)"},
      {R"({"web_timeout_seconds":true})", "web_timeout_seconds", "must be a number;"},
      {R"({"web_max_body_bytes":1.5})", "web_max_body_bytes", "must be a whole number (1.5 is not)"},
      {R"({"web_max_body_bytes":9223372036854775808})", "web_max_body_bytes",
       "must be at most 1073741824 (9223372036854775808 is too large)"},
      {R"({"web_max_body_bytes":18446744073709551615})", "web_max_body_bytes",
       "must be at most 1073741824 (18446744073709551615 is too large)"},
      {R"({"web_max_body_bytes":1e19})", "web_max_body_bytes", "must be at most 1073741824 (1e+19 is too large)"},
      {R"({"web_max_body_bytes":1073741825})", "web_max_body_bytes",
       "must be at most 1073741824 (1073741825 is too large)"},
      {R"({"web_max_body_bytes":0})", "web_max_body_bytes", "must be at least 1 (0 is too small)"},
      {R"({"web_max_body_bytes":-9223372036854775808})", "web_max_body_bytes",
       "must be at least 1 (-9223372036854775808 is too small)"},
      {R"({"web_max_body_bytes":"4096"})", "web_max_body_bytes", "must be a whole number;"},
      {R"({"ad_fill_rate":1.5})", "ad_fill_rate", "must be at most 1 (1.5 is too large)"},
      {R"({"ad_fill_rate":-0.1})", "ad_fill_rate", "must be at least 0 (-0.1 is too small)"},
      {R"({"ad_load_seconds":1e10})", "ad_load_seconds", "must be at most 3600 (1e+10 is too large)"},
      {R"({"ad_load_seconds":-1})", "ad_load_seconds", "must be at least 0 (-1 is too small)"},
      {R"({"ad_simulation":"Watched"})", "ad_simulation", "must be \"watched\", \"skipped\" or \"failed\""},
      {R"({"ad_simulation":"player"})", "ad_simulation", "must be \"watched\", \"skipped\" or \"failed\""},
      {R"({"ad_viewer":"Player"})", "ad_viewer", "must be \"player\", \"watched\" or \"skipped\""},
      {R"({"ad_failure":"timeout"})", "ad_failure", "must be \"no_fill\", \"network_error\""},
      {R"({"ad_countdown_seconds":601})", "ad_countdown_seconds", "must be at most 600 (601 is too large)"},
      {R"({"ad_close_after_seconds":-1})", "ad_close_after_seconds", "must be at least 0 (-1 is too small)"},
      {R"({"notification_timers":"cron"})", "notification_timers", "must be \"auto\", \"systemd\" or \"file\""},
      {R"({"development_build":"true"})", "development_build", "must be \"yes\", \"no\" or empty"},
      {R"({"ad_simulation":1})", "ad_simulation", "must be a text"},
  };
  // Built without loading anything, so it holds the built-in values that a refused setting must
  // keep.
  const Settings defaults;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    engine::Log::Clear();
    Settings s = LoadFile(c.json);
    EXPECT_EQ(s.Value(c.setting), defaults.Value(c.setting));
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    // The setting's name in quotes and the reason must stand next to each other, which ties the
    // reason to the right setting.
    EXPECT_NE(lines[0].text.find(std::string("\"") + c.setting + "\" " + c.says), std::string::npos) << lines[0].text;
  }
  // The bounds themselves are allowed.
  engine::Log::Clear();
  // Limits are inclusive: 3600 and 1073741824 pass here, while 3600.5 and 1073741825 were refused
  // above.
  Settings s = LoadFile(R"({"web_timeout_seconds":3600,"web_max_body_bytes":1073741824,"ad_fill_rate":0,
                            "ad_load_seconds":3600})");
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(s.web_timeout_seconds, 3600);
  EXPECT_EQ(s.web_max_body_bytes, 1073741824);
  // The limit must also reach the web configuration unchanged, where it is compared as an unsigned
  // number.
  EXPECT_EQ(s.WebConfig().maxBodyBytes, 1073741824u);
  for (const char* name : {"watched", "skipped", "failed"})
    EXPECT_EQ(LoadFile(std::string(R"({"ad_simulation":")") + name + R"("})").ad_simulation, name);
  // The log hasn't been cleared since before the bounds were loaded, so this covers the three
  // accepted words as well.
  EXPECT_TRUE(Lines().empty());
}

TEST_F(SettingsLimitsTest, EnvironmentNumbersHaveTheSameRanges) {
  struct Case {
    const char* variable;
    const char* value;
    const char* says;
  };
  // Environment values arrive as text, so numbers are parsed differently from JSON. 1e400
  // overflows to infinity and is reported as inf rather than as a JSON error, and 5s is refused
  // whole instead of being read as 5. -9223372036854775809 is held at the lowest 64-bit value, so
  // the message ends in 808, not 809.
  const Case cases[] = {
      {"ZORVIK_WEB_TIMEOUT_SECONDS", "inf", "must be at most 3600 (inf is too large)"},
      {"ZORVIK_WEB_TIMEOUT_SECONDS", "1e400", "must be at most 3600 (inf is too large)"},
      {"ZORVIK_WEB_TIMEOUT_SECONDS", "-1e400", "must be at least 0.001 (-inf is too small)"},
      {"ZORVIK_WEB_TIMEOUT_SECONDS", "nan", "must be a number;"},
      {"ZORVIK_WEB_TIMEOUT_SECONDS", "5s", "must be a number;"},
      {"ZORVIK_WEB_MAX_BODY_BYTES", "1.5", "must be a whole number (1.5 is not)"},
      {"ZORVIK_WEB_MAX_BODY_BYTES", "9223372036854775808",
       "must be at most 1073741824 (9223372036854775808 is too large)"},
      {"ZORVIK_WEB_MAX_BODY_BYTES", "-9223372036854775809", "must be at least 1 (-9223372036854775808 is too small)"},
      {"ZORVIK_WEB_MAX_BODY_BYTES", "lots", "must be a whole number;"},
  };
  // An empty object sets nothing and logs nothing, so the single line expected below comes from
  // the variable.
  WriteFile(file, "{}");
  const Settings defaults;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    engine::Log::Clear();
    Settings s = LoadFrom(file, {{c.variable, c.value}});
    // Both settings are checked in each case, so a bad value for one must not disturb the other.
    EXPECT_EQ(s.web_timeout_seconds, defaults.web_timeout_seconds);
    EXPECT_EQ(s.web_max_body_bytes, defaults.web_max_body_bytes);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find(std::string("Environment variable ") + c.variable), std::string::npos)
        << lines[0].text;
    EXPECT_NE(lines[0].text.find(c.says), std::string::npos) << lines[0].text;
  }
}

// A key is shown escaped, so that it cannot end the line and fake another.
TEST_F(SettingsLimitsTest, UnknownKeysAreShownEscaped) {
  LoadFile(R"({"typo\n[error] forged line\u0007\"x":1})");
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  // An unknown key is only a warning, unlike the errors for bad values above.
  EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
  EXPECT_EQ(lines[0].text.find('\n'), std::string::npos);
  EXPECT_EQ(lines[0].text.find('\a'), std::string::npos);
  // The key appears just as the file spelled it, with its inner quote escaped too, so the end of
  // the name stays clear.
  EXPECT_NE(lines[0].text.find(R"(unknown setting "typo\n[error] forged line\u0007\"x" ignored)"), std::string::npos)
      << lines[0].text;
}
