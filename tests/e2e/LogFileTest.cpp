/*
 * Tests the log from its parts up to the finished program. Rotation, the choice of directory, the
 * level filter and the command-line options are called directly in this process; the last test
 * starts the real binary again and again and reads what the runs left on disk. Log, LogFile and
 * the environment belong to the whole process, so a test that changes them puts them back before
 * it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/DataDirectory.h"
#include "engine/Log.h"
#include "engine/LogFile.h"
#include "tests/e2e/GameProcess.h"

namespace fs = std::filesystem;
using engine::LogFile;

namespace {

// The process id keeps test programs running at the same time apart, and what an earlier use of
// the name left is removed first, so the caller gets an empty directory.
fs::path FreshDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("zorvik-logfile-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A file that can't be opened reads as an empty string; nothing is thrown.
std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The file names in `dir`, sorted.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // With an error code, the iterator of a missing directory is simply the end, so the answer is an
  // empty list and not an exception.
  for (const auto& entry : fs::directory_iterator(dir, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(LogFileTest, RotationShiftsEachLogOneOlderAndDropsThosePastTheLimit) {
  struct Case {
    const char* name;
    int existing;  // zorvik.log plus existing-1 older ones
    int keep;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"first run", 0, 3, {}},
      {"one before", 1, 3, {"zorvik.1.log"}},
      {"up to the limit", 3, 3, {"zorvik.1.log", "zorvik.2.log", "zorvik.3.log"}},
      {"past the limit", 4, 3, {"zorvik.1.log", "zorvik.2.log", "zorvik.3.log"}},
      {"left by a larger limit", 8, 2, {"zorvik.1.log", "zorvik.2.log"}},
      {"none kept", 2, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = FreshDir("rotate");
    // Age 0 is zorvik.log itself and holds "run 0"; each higher number is one run older.
    for (int age = 0; age < c.existing; ++age) std::ofstream(dir / LogFile::Name(age)) << "run " << age;
    // With 4 files and a limit of 3, runs 0 to 2 end up as zorvik.1.log to zorvik.3.log and run 3
    // is gone. With 8 files and a limit of 2, the leftovers up to age 7 must go too, not just the
    // one pushed over the limit. In no case is a zorvik.log left: the name is free for the new
    // run.
    LogFile::Rotate(dir, c.keep);
    EXPECT_EQ(Names(dir), c.after);
    // Each file moved one step older with what it held.
    for (int age = 1; age <= std::min(c.existing, c.keep); ++age)
      EXPECT_EQ(Read(dir / LogFile::Name(age)), "run " + std::to_string(age - 1));
    fs::remove_all(dir);
  }
}

TEST(LogFileTest, TheStateDirectoryFallsBackAsXdgSays) {
  const char* home = std::getenv("HOME");
  const char* state = std::getenv("XDG_STATE_HOME");
  // Copies, because setenv and unsetenv may invalidate the pointers getenv gave; after this, home
  // and state only tell whether the variable was set.
  const std::string saved_home = home ? home : "", saved_state = state ? state : "";
  ::setenv("HOME", "/home/someone", 1);
  struct Case {
    const char* state_home;  // null: unset
    const char* dir;
  };
  const Case cases[] = {
      {nullptr, "/home/someone/.local/state/zorvik"},
      {"", "/home/someone/.local/state/zorvik"},
      {"relative/state", "/home/someone/.local/state/zorvik"},
      {"/xdg/state", "/xdg/state/zorvik"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state_home ? c.state_home : "unset");
    if (c.state_home)
      ::setenv("XDG_STATE_HOME", c.state_home, 1);
    else
      ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(engine::DataDirectory::DefaultLogDir(), fs::path(c.dir));
  }
  if (home)
    ::setenv("HOME", saved_home.c_str(), 1);
  else
    ::unsetenv("HOME");
  if (state)
    ::setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
  else
    ::unsetenv("XDG_STATE_HOME");
}

TEST(LogFileTest, LinesAtOrAboveTheLevelGoToTheFileAndAllStayInTheRing) {
  const fs::path dir = FreshDir("level");
  engine::Log::SetEcho(false);
  // The directory "nested" doesn't exist yet, so Open has to create it before the file.
  ASSERT_TRUE(LogFile::Open(dir / "nested", 2));
  EXPECT_EQ(LogFile::Path(), dir / "nested" / "zorvik.log");
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Log::Info("quiet detail");
  engine::Log::Warning("loud warning");
  engine::Log::SetLevel(engine::LogLevel::Info);
  // Registered before the line that holds it, so the file must show *** in its place; cleared
  // afterwards so that it can't touch the lines of later tests.
  engine::Log::AddSecret("hunter22");
  engine::Log::Error("token hunter22 refused");
  engine::Log::ClearSecrets();
  LogFile::Close();
  engine::Log::Info("after close");
  engine::Log::SetEcho(true);

  const std::string text = Read(dir / "nested" / "zorvik.log");
  EXPECT_EQ(text.find("quiet detail"), std::string::npos) << text;
  EXPECT_NE(text.find(" warning loud warning\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" error token *** refused\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("hunter22"), std::string::npos) << text;
  EXPECT_EQ(text.find("after close"), std::string::npos) << text;
  // The line the file left out is still in the ring: the level filters the one and not the other.
  EXPECT_TRUE(engine::Log::Contains("quiet detail"));
  fs::remove_all(dir);
}

TEST(LogFileTest, LogLevelAndVersionOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {{"--log-level", "warning"}, ""},
      {{"--log-level", "debug"}, "--log-level must be info, warning or error, not \"debug\""},
      {{"--log-level", "INFO"}, "--log-level must be info, warning or error"},
      {{"--log-level"}, "--log-level needs a value"},
      {{"--version"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::string error;
    auto line = ParseCommandLine(c.args, error);
    if (*c.error == '\0') {
      EXPECT_TRUE(line) << error;
    } else {
      EXPECT_FALSE(line);
      // A case may give just the start of the message, as the one for INFO does, so the text is
      // searched for and not compared.
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  std::string error;
  EXPECT_EQ(ParseCommandLine({"--log-level", "error"}, error)->logLevel, engine::LogLevel::Error);
}

// The game itself: each run's log in the XDG state directory, the earlier
// runs' beside it up to the limit, and --version on stdout.
TEST(LogFileTest, EachRunOfTheGameLeavesItsLogInTheStateDirectory) {
  const fs::path dir = FreshDir("runs");
  RefusingPort refusing;
  std::ofstream(dir / "settings.json") << nlohmann::json{{"time_server_url", refusing.Url()}};
  const std::vector<std::string> env = {"XDG_STATE_HOME=" + (dir / "state").string(),
                                        "XDG_DATA_HOME=" + (dir / "share").string(),
                                        "XDG_CONFIG_HOME=" + (dir / "config").string()};
  const fs::path logs = dir / "state" / "zorvik";
  // Two runs more than are kept: run kKeep + 1 fills the directory with its own log and kKeep
  // older ones, and run kKeep + 2 is the first that has to drop one.
  for (int run = 1; run <= LogFile::kKeep + 2; ++run) {
    SCOPED_TRACE(run);
    std::vector<std::string> args = {ZORVIK_BINARY, "--headless", "--seconds", "1",
                                     "--lang",      "en",         "--config",  (dir / "settings.json").string()};
    if (run == LogFile::kKeep + 2) args.insert(args.end(), {"--log-level", "error"});
    ChildProcess game(args, env, (dir / "stderr.txt").string());
    ASSERT_TRUE(game.Started());
    game.CloseInput();
    ASSERT_EQ(game.Wait(), 0) << Read(dir / "stderr.txt");
    EXPECT_EQ(Names(logs).size(), static_cast<std::size_t>(std::min(run, LogFile::kKeep + 1)));
  }
  EXPECT_TRUE(fs::exists(logs / LogFile::Name(LogFile::kKeep)));
  EXPECT_FALSE(fs::exists(logs / LogFile::Name(LogFile::kKeep + 1)));
  // The run before the last logged at info; the last only its errors.
  EXPECT_NE(Read(logs / LogFile::Name(1)).find(" info zorvik "), std::string::npos);
  EXPECT_NE(Read(logs / LogFile::Name(1)).find(" info resources from "), std::string::npos);
  EXPECT_EQ(Read(logs / LogFile::Name(0)).find(" info "), std::string::npos) << Read(logs / LogFile::Name(0));

  ChildProcess version({ZORVIK_BINARY, "--version"}, env, (dir / "stderr.txt").string());
  ASSERT_TRUE(version.Started());
  auto out = version.ReadLine();
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->starts_with("zorvik ")) << *out;
  EXPECT_NE(out->find(" (commit "), std::string::npos) << *out;
  EXPECT_EQ(version.Wait(), 0);
  fs::remove_all(dir);
}
