// The game's own pause, resume and quit schedule and cancel its
// notifications as user timers: stand-in systemd-run and systemctl first on
// the game's PATH record what the game asked of the service manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/BoardPlay.h"
#include "tests/e2e/GameProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Each call of a stand-in as "program arg arg ..." on one line.
std::vector<std::string> Calls(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> calls;
  for (std::string line; std::getline(in, line);) calls.push_back(line);
  return calls;
}

TEST(NotificationsE2ETest, PauseMakesTheTimersResumeStopsThemAndQuitMakesThemAgain) {
  const fs::path dir = fs::path(ZORVIK_HELPER_DIR) / "notifications_e2e";
  fs::remove_all(dir);
  fs::create_directories(dir / "bin");
  const fs::path calls = dir / "calls.txt";
  for (const char* tool : {"systemd-run", "systemctl"}) {
    const fs::path file = dir / "bin" / tool;
    std::ofstream(file) << "#!/bin/sh\necho \"" << tool << " $*\" >> \"" << calls.string() << "\"\n";
    fs::permissions(file, fs::perms::owner_all);
  }
  Game::Options options;
  options.settings = {{"notification_timers", "systemd"}};
  const char* path = std::getenv("PATH");
  options.env = {"PATH=" + (dir / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")};
  Game game(dir, "en", options);
  ToPlay(game);
  const auto stop = [](int id) { return "systemctl --user stop zorvik-notification-" + std::to_string(id) + ".timer"; };
  const std::vector<std::string> at_start = {stop(1), stop(2), stop(3)};

  game.Ok({{"cmd", "pause"}});
  game.Advance(0.1);
  game.Ok({{"cmd", "resume"}});
  game.Advance(0.1);
  EXPECT_EQ(game.Finish(), 0);

  const std::vector<std::string> heard = Calls(calls);
  // Start: cancel; pause: replace 2 and 3 (no gold booster runs) and the
  // happy hours 4 to 6; resume: cancel them all; quit: replace them again.
  // Nothing is left behind but what the quit made.
  std::vector<std::string> made;
  for (int id : {2, 3, 4, 5, 6}) {
    made.push_back(stop(id));
    std::string run = "systemd-run --user --quiet --collect --on-active=";
    if (id <= 3)
      run += (id == 2 ? "86400s" : "172800s") + std::string(" --unit=zorvik-notification-") + std::to_string(id) +
             " --timer-property=AccuracySec=1s notify-send";
    made.push_back(run);
  }
  const std::vector<std::string> resumed = {stop(1), stop(2), stop(3), stop(4), stop(5), stop(6)};
  ASSERT_EQ(heard.size(), 3u + 10u + 6u + 10u) << json(heard).dump(1);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(heard[i], at_start[i]);
  for (std::size_t block : {3u, 19u})
    for (std::size_t i = 0; i < made.size(); ++i)
      EXPECT_EQ(heard[block + i].substr(0, made[i].size()), made[i]) << heard[block + i];
  for (int id : {4, 5, 6}) {
    const std::string unit = "--unit=zorvik-notification-" + std::to_string(id) + " ";
    EXPECT_NE(heard[3 + 2 * (id - 2) + 1].find(unit), std::string::npos) << "a happy hour's timer";
  }
  for (std::size_t i = 0; i < resumed.size(); ++i) EXPECT_EQ(heard[13 + i], resumed[i]) << "resumed: every timer stopped";
  EXPECT_NE(heard[4].find(" -- "), std::string::npos) << "the texts follow their own \"--\"";
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
