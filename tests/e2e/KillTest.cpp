// SIGKILLs of the real binary at random moments of play on one data
// directory: every next start loads a valid progress whose gold is never
// below the last gold saved before the kill. ZORVIK_KILL_RUNS sets how many
// kills (300 for the long run; a few always), ZORVIK_KILL_FULL_RUNS how many
// of the kind where the disk is full (a file-size limit on the game) from
// the last save to the kill.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/e2e/GameProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

int Runs(const char* variable, int otherwise) {
  const char* value = std::getenv(variable);
  return value ? std::max(1, std::atoi(value)) : otherwise;
}

// Writes of more than a few bytes fail from now on, as on a full disk.
void FillDisk(Game& game) {
  rlimit limit{};
  ASSERT_EQ(::prlimit(game.Process().Pid(), RLIMIT_FSIZE, nullptr, &limit), 0);
  limit.rlim_cur = std::min<rlim_t>(64, limit.rlim_max);
  ASSERT_EQ(::prlimit(game.Process().Pid(), RLIMIT_FSIZE, &limit, nullptr), 0);
}

void KillAtRandomMoments(int runs, bool full_disk) {
  const fs::path dir =
      fs::temp_directory_path() / ("zorvik-kill-" + std::to_string(::getpid()) + (full_disk ? "-full" : ""));
  fs::remove_all(dir);
  std::mt19937 random(12345);
  int64_t last_saved = -1;
  int crashes = 0;
  for (int run = 0; run < runs; ++run) {
    SCOPED_TRACE(run);
    Game game(dir, "en");
    game.Advance(0.1);
    const json progress = game.State()["progress"];
    if (run > 0) {
      ASSERT_TRUE(progress.is_object()) << "a valid progress after the kill";
      EXPECT_GE(progress["gold_"].get<int64_t>(), last_saved);
    }
    game.Advance(3.3);
    for (int page = 0; page < 3 && game.FlowState() == "Intro_Prolog"; ++page) game.Tap("Canvas/Intro/Prolog/Next");
    game.AdvanceWhile("InGame_Loading", 12);
    // Play past a save or two, then a kill in the middle of more play.
    game.Advance(std::uniform_real_distribution<double>(60, 130)(random));
    // What counts as saved is what the disk holds: a save the writer thread
    // is still writing may be lost by the kill, as it would on a device.
    // One frame commits what play changed; then no frame runs (nothing new
    // to write) until the write lands, which on a busy disk takes seconds
    // of real time, however few frames.
    game.Advance(1.0 / 30);
    json state = game.State();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!state.value("prefs_on_disk", false) && std::chrono::steady_clock::now() < deadline) state = game.State();
    ASSERT_TRUE(state.value("prefs_on_disk", false)) << "the store's writes land";
    if (state["progress"].is_object()) last_saved = state["progress"]["gold_"].get<int64_t>();
    if (full_disk) {
      ASSERT_NO_FATAL_FAILURE(FillDisk(game));
    }
    game.Process().Send(json{{"cmd", "advance"}, {"seconds", 120}}.dump());
    // The kill lands somewhere in that advance: after a random number of answers read of a burst of state requests.
    const int burst = std::uniform_int_distribution<int>(0, 6)(random);
    for (int i = 0; i < burst; ++i) game.Process().Send(json{{"cmd", "state"}}.dump());
    game.Process().Signal(SIGKILL);
    const int status = game.Process().Wait().value_or(-1);
    if (status != 128 + SIGKILL) ++crashes;
    std::ifstream err(dir / "stderr.txt");
    const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("ERROR: AddressSanitizer"), std::string::npos) << text;
    EXPECT_EQ(text.find("runtime error"), std::string::npos) << text;
  }
  EXPECT_EQ(crashes, 0);
  std::printf("kills%s: %d, crashes: %d, last saved gold: %lld\n", full_disk ? " on a full disk" : "", runs, crashes,
              static_cast<long long>(last_saved));
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace

TEST(KillTest, EveryStartAfterAKillLoadsTheLastSavedGoldOrMore) {
  KillAtRandomMoments(Runs("ZORVIK_KILL_RUNS", 6), false);
}

TEST(KillTest, AKillWhileTheDiskIsFullLosesNothingSavedBefore) {
  KillAtRandomMoments(Runs("ZORVIK_KILL_FULL_RUNS", 3), true);
}
