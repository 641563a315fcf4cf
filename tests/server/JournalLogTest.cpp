// zorvik-server's log lines: stamped with the time on a plain stderr, and
// with the syslog priority the journal reads when stderr is systemd's journal
// stream (JOURNAL_STREAM names its device and inode).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/e2e/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(JournalLogTest, LinesCarryTheTimeOrTheJournalPriority) {
  struct Case {
    const char* name;
    bool journal_is_stderr;  // JOURNAL_STREAM names the stderr file, else another file
    const char* first_line;  // a regular expression
  };
  const Case cases[] = {
      {"plain stderr", false, R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z info storage sqlite, 64 request threads$)"},
      {"the journal", true, R"(^<6>info storage sqlite, 64 request threads$)"},
  };
  // The process id keeps test runs at the same time apart.
  const fs::path dir = fs::temp_directory_path() / ("zorvik-journal-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files exist in both cases, so JOURNAL_STREAM is always well formed. With the other
    // file's inode the server must see that its stderr is not the journal and stamp the time
    // instead.
    const fs::path err = dir / "stderr.txt", other = dir / "other.txt";
    std::ofstream(err).flush();
    std::ofstream(other).flush();
    struct stat st {};
    // The inode is taken before the server starts, so it matches only if the child opens this same
    // file for its stderr.
    ASSERT_EQ(::stat((c.journal_is_stderr ? err : other).c_str(), &st), 0);
    const std::string stream = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    ChildProcess server(
        {ZORVIK_SERVER_BINARY, "serve", "--listen", "127.0.0.1:0", "--db", "sqlite:" + (dir / "zorvik.db").string()},
        {"JOURNAL_STREAM=" + stream}, err.string());
    ASSERT_TRUE(server.Started());
    // Waits until the server listens, so that SIGTERM meets a running server and not one still
    // starting.
    auto ready = server.ReadLine();
    ASSERT_TRUE(ready);
    EXPECT_TRUE(ready->starts_with("listening on 127.0.0.1:")) << *ready;
    ASSERT_TRUE(server.Signal(SIGTERM));
    EXPECT_EQ(server.Wait(), 0);
    // Read after the exit, when the last line is written too.
    const std::string text = Read(err);
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_TRUE(std::regex_search(first, std::regex(c.first_line))) << text;
    // The line break in front shows that the priority starts a later line as well, not just the
    // first.
    if (c.journal_is_stderr) {
      EXPECT_NE(text.find("\n<6>info stopped\n"), std::string::npos) << text;
    }
  }
  fs::remove_all(dir);
}

TEST(JournalLogTest, VersionNamesTheCommit) {
  const fs::path err = fs::temp_directory_path() / ("zorvik-version-" + std::to_string(::getpid()) + ".txt");
  ChildProcess server({ZORVIK_SERVER_BINARY, "--version"}, {}, err.string());
  ASSERT_TRUE(server.Started());
  auto line = server.ReadLine();
  ASSERT_TRUE(line);
  // regex_match must cover the whole line, so text before or after the version fails. The commit
  // is twelve hex digits or the word unknown.
  EXPECT_TRUE(std::regex_match(*line, std::regex(R"(zorvik-server \d+\.\d+\.\d+ \(commit ([0-9a-f]{12}|unknown)\))")))
      << *line;
  EXPECT_EQ(server.Wait(), 0);
  fs::remove(err);
}
