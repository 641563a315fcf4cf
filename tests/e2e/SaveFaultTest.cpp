// Saving made to fail under the real binary: a data directory that became
// read-only, a full disk (a file-size limit on the running game), and a
// directory where the temporary file goes. The game says so on screen, goes
// on, says so again once the disk takes writes, and loses nothing; a quit
// while saving fails says so and ends with a non-zero status; a damaged file
// is read from its backup, with a notice.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/e2e/GameProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kNotice = "PopupCanvas/NoticeAutoHidePopup";

// A way for the disk to refuse the game's writes, and to take them again.
struct Fault {
  const char* name;
  // Empty when it can be made here, else why not (one line).
  std::function<std::string()> unavailable;
  std::function<void(Game&, const fs::path& data)> make;
  std::function<void(Game&, const fs::path& data)> mend;
};

// The soft limit only: any user may lower and raise it again below the hard one.
bool SetFileSizeLimit(Game& game, rlim_t bytes) {
  rlimit limit{};
  if (::prlimit(game.Process().Pid(), RLIMIT_FSIZE, nullptr, &limit) != 0) return false;
  limit.rlim_cur = std::min(bytes, limit.rlim_max);
  return ::prlimit(game.Process().Pid(), RLIMIT_FSIZE, &limit, nullptr) == 0;
}

// A directory where the temporary file goes, made between two writes.
void BlockTheTemporaryFile(Game& game, const fs::path& data) {
  for (int i = 0; i < 200; ++i) {
    std::error_code ec;
    if (game.State().value("prefs_on_disk", false) && fs::create_directory(data / "preferences.tmp", ec)) return;
    game.Advance(0.05);
  }
  FAIL() << "no moment between two writes";
}

// Plays on until the store reports its state as `failing`, for at most `seconds`.
// The write that changes it ends on its own thread, maybe after the last
// frame the state was read after: a few more frames let the game say so.
bool PlayUntilFailing(Game& game, bool failing, int seconds) {
  for (int i = 0; i <= seconds; ++i) {
    if (game.State()["prefs_failing"]["failing"].get<bool>() == failing) {
      game.Advance(0.2);
      return true;
    }
    if (i < seconds) game.Advance(1);
  }
  return false;
}

const Fault kFaults[] = {
    {"read-only data directory",
     [] { return ::geteuid() == 0 ? std::string("root writes into read-only directories") : std::string(); },
     [](Game&, const fs::path& data) { fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec); },
     [](Game&, const fs::path& data) { fs::permissions(data, fs::perms::owner_all); }},
    // What a full disk does to a write (EFBIG instead of ENOSPC): a limit
    // any user may set on the running game, and lift again.
    {"full disk (file-size limit)", [] { return std::string(); },
     [](Game& game, const fs::path&) { ASSERT_TRUE(SetFileSizeLimit(game, 64)); },
     [](Game& game, const fs::path&) { ASSERT_TRUE(SetFileSizeLimit(game, RLIM_INFINITY)); }},
    {"a directory where the temporary file goes", [] { return std::string(); },
     [](Game& game, const fs::path& data) { BlockTheTemporaryFile(game, data); },
     [](Game&, const fs::path& data) { fs::remove(data / "preferences.tmp"); }},
};

// Every run at the same moment of the day: a happy hour that begins on the
// hour shows its notice over the one these tests read.
void AtAFixedMoment(Game& game) {
  constexpr double k0808 = 1798704480;  // 2026-12-31 08:08 UTC
  game.Ok({{"cmd", "clock"}, {"offset", k0808 - game.State()["device_time"].get<double>()}});
}

void IntoPlay(Game& game) {
  AtAFixedMoment(game);
  game.Advance(3.4);
  for (int page = 0; page < 3 && game.FlowState() == "Intro_Prolog"; ++page) game.Tap("Canvas/Intro/Prolog/Next");
  ASSERT_EQ(game.AdvanceWhile("InGame_Loading", 12), "InGame_Game");
}

int64_t Gold(Game& game) { return game.State()["board"]["gold"].get<int64_t>(); }

class SaveFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zorvik-fault-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_ / "data", fs::perms::owner_all, ec);
    if (!HasFailure()) fs::remove_all(dir_);
  }
  fs::path dir_;
};

}  // namespace

TEST_F(SaveFaultTest, AFailingDiskIsShownRetriedAndLosesNothingOnceItWorksAgain) {
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    if (std::string why = fault.unavailable(); !why.empty()) {
      std::printf("skipping \"%s\": %s\n", fault.name, why.c_str());
      continue;
    }
    fs::remove_all(dir_);
    const fs::path data = dir_ / "data";
    int64_t kept = 0;
    {
      Game game(dir_, "en");
      ASSERT_NO_FATAL_FAILURE(IntoPlay(game));
      game.Advance(65);  // a save lands
      ASSERT_FALSE(game.State()["prefs_failing"]["failing"].get<bool>());

      fault.make(game, data);
      ASSERT_TRUE(PlayUntilFailing(game, true, 62)) << "the next save fails";
      EXPECT_TRUE(game.Active(kNotice));
      EXPECT_NE(game.Text(kNotice + std::string("/Text")).find("can't be saved"), std::string::npos)
          << game.Text(kNotice + std::string("/Text"));
      game.Advance(30);  // play goes on, retried now and then

      fault.mend(game, data);
      // The longest wait between two tries is a minute.
      ASSERT_TRUE(PlayUntilFailing(game, false, 70));
      EXPECT_TRUE(game.Active(kNotice));
      EXPECT_NE(game.Text(kNotice + std::string("/Text")).find("works again"), std::string::npos);
      kept = Gold(game);
      EXPECT_EQ(game.Finish(), 0);
    }
    Game again(dir_, "en");
    AtAFixedMoment(again);
    again.Advance(0.1);
    const json progress = again.State()["progress"];
    ASSERT_TRUE(progress.is_object());
    EXPECT_GE(progress["gold_"].get<int64_t>(), kept) << "nothing lost";
    EXPECT_EQ(again.Finish(), 0);
  }
}

TEST_F(SaveFaultTest, QuittingWhileSavingFailsSaysSoAndFails) {
  Game game(dir_, "en");
  ASSERT_NO_FATAL_FAILURE(IntoPlay(game));
  game.Advance(65);
  ASSERT_NO_FATAL_FAILURE(BlockTheTemporaryFile(game, dir_ / "data"));
  ASSERT_TRUE(PlayUntilFailing(game, true, 62));
  const json quit = game.Ok({{"cmd", "quit"}});
  EXPECT_EQ(quit["saved"], false);
  EXPECT_EQ(game.Process().Wait().value_or(-1), 3);
  std::ifstream err(dir_ / "stderr.txt");
  const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("zorvik: the latest progress was not saved"), std::string::npos) << text;
}

TEST_F(SaveFaultTest, ADataDirectoryThatCannotBeMadeIsSaidAtStart) {
  // A file where the data directory should be.
  fs::create_directories(dir_);
  std::ofstream(dir_ / "data") << "x";
  Game game(dir_, "en");
  AtAFixedMoment(game);
  game.Advance(3.4);
  EXPECT_TRUE(game.State()["prefs_failing"]["failing"].get<bool>());
  EXPECT_TRUE(game.Active(kNotice));
  // Not the notice of a failing disk: nothing will be tried again.
  EXPECT_NE(game.Text(kNotice + std::string("/Text")).find("data folder can't be created"), std::string::npos)
      << game.Text(kNotice + std::string("/Text"));
  game.Ok({{"cmd", "quit"}});
  EXPECT_EQ(game.Process().Wait().value_or(-1), 3);
  std::ifstream err(dir_ / "stderr.txt");
  const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("cannot be created; progress will not be saved"), std::string::npos) << text;
}

// One flipped bit in the saved file: the next start reads the copy kept
// before it, says so on screen, and plays on from there.
TEST_F(SaveFaultTest, ADamagedSaveIsReadFromItsBackupWithANotice) {
  const fs::path file = dir_ / "data" / "preferences";
  json saved;
  {
    Game game(dir_, "en");
    ASSERT_NO_FATAL_FAILURE(IntoPlay(game));
    game.Advance(65);  // a save lands; the quit's save keeps it as the backup
    saved = game.State()["progress"];
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(game.Finish(), 0);
  }
  ASSERT_TRUE(fs::exists(dir_ / "data" / "preferences.backup"));
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(bytes.size(), 2u);
  bytes[bytes.size() / 2] ^= 0x01;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

  Game again(dir_, "en");
  AtAFixedMoment(again);
  again.Advance(3.4);
  EXPECT_TRUE(again.Active(kNotice));
  EXPECT_NE(again.Text(kNotice + std::string("/Text")).find("last good copy"), std::string::npos)
      << again.Text(kNotice + std::string("/Text"));
  const json progress = again.State()["progress"];
  ASSERT_TRUE(progress.is_object()) << "not a new game";
  EXPECT_GE(progress["gold_"].get<int64_t>(), saved["gold_"].get<int64_t>());
  EXPECT_GE(progress["play_time_"].get<int64_t>(), saved["play_time_"].get<int64_t>());
  EXPECT_TRUE(fs::exists(dir_ / "data" / "preferences.corrupt")) << "the damaged file is kept beside";
  EXPECT_EQ(again.Finish(), 0);
}
