// The game's window under a private X server, played with the mouse: a click
// where the driver finds a module's level-up icon levels the module up, so
// the window takes the same touches at the same places as the driver.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/SavedGame.h"
#include "tests/e2e/X11Client.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kLevelUp = "MainBoard/Modules/cpu_1011/Module/LevelUp";

// The icon as the window shows it: its green disc left of the arrow, the
// arrow's light grey at its middle (either dimmed by a hint card or not).
bool ShowsLevelUpIcon(X11Client& x, int cx, int cy) {
  const long disc = x.Pixel("Zorvik", cx - 5, cy + 4), arrow = x.Pixel("Zorvik", cx, cy);
  if (disc < 0 || arrow < 0) return false;
  auto channel = [](long pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); };
  const int r = channel(disc, 16), g = channel(disc, 8), b = channel(disc, 0);
  const int lo = std::min({channel(arrow, 16), channel(arrow, 8), channel(arrow, 0)});
  const int hi = std::max({channel(arrow, 16), channel(arrow, 8), channel(arrow, 0)});
  return g >= 0x60 && g > r + 0x30 && g > b + 0x30 && lo >= 0x80 && hi - lo < 0x20;
}

int CpuLevel(const json& modules) {
  if (!modules.is_object()) return -1;
  for (const auto& module : modules.value("modules_", json::array()))
    if (module["module_key_"] == 1011) return module["current_level_"];
  return -1;
}

// Headless first: through the story into play, where the cpu's icon shows;
// then the window of a returning player on a private X server.
struct WindowRun {
  fs::path dir;
  std::pair<double, double> icon;
  int level = 0;
  int64_t gold = 0, play_time = 0;
  std::chrono::steady_clock::time_point started;
  std::unique_ptr<RefusingPort> time_source;
  std::unique_ptr<ChildProcess> server, window;
  std::unique_ptr<X11Client> x;

  explicit WindowRun(const std::string& name) {
    dir = fs::temp_directory_path() / ("zorvik-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void Start() {
    {
      Game game(dir, "en");
      game.Advance(3.4);
      for (int page = 0; page < 3; ++page) game.Tap("Canvas/Intro/Prolog/Next");
      ASSERT_EQ(game.AdvanceWhile("InGame_Loading", 12), "InGame_Game");
      game.Advance(1);
      ASSERT_TRUE(game.Active(kLevelUp)) << "the start's gold pays the cpu's first level-up";
      icon = game.Centre(kLevelUp);
      const json board = game.State()["board"];
      for (const json& module : board["modules"])
        if (module["slot"] == "cpu") level = module["level"];
      gold = board.value("gold", int64_t{0});
      play_time = game.State()["progress"].value("play_time_", int64_t{0});
      ASSERT_EQ(game.Finish(), 0);
    }
    MarkReturningPlayer(dir / "data");
    // The headless run's refusing time source went with it; the window gets its own.
    time_source = std::make_unique<RefusingPort>();
    // No user timers of this machine's session for a test's notifications.
    std::ofstream(dir / "settings.json") << json{{"time_server_url", time_source->Url()}, {"notification_timers", "file"}};

    // The window on a private X server; a returning player goes into play by itself.
    server = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "exec Xvfb -displayfd 1 -nolisten tcp -screen 0 720x1280x24"},
        std::vector<std::string>{}, (dir / "xvfb.txt").string());
    auto number = server->ReadLine(std::chrono::seconds(30));
    ASSERT_TRUE(number) << "Xvfb did not start";
    x = std::make_unique<X11Client>(":" + *number);
    ASSERT_TRUE(x->Connected());
    window = std::make_unique<ChildProcess>(
        std::vector<std::string>{ZORVIK_BINARY, "--seed", "7", "--lang", "en", "--data-dir", (dir / "data").string(),
                                 "--config", (dir / "settings.json").string()},
        std::vector<std::string>{"DISPLAY=:" + *number, "SDL_AUDIODRIVER=dummy",
                                 "XDG_DATA_HOME=" + (dir / "share").string(),
                                 // Mesa and D-Bus keep a few allocations to the end; they are not ours.
                                 "ASAN_OPTIONS=detect_leaks=0"},
        (dir / "window.txt").string());
    started = std::chrono::steady_clock::now();
    ASSERT_TRUE(window->Started());
    ASSERT_TRUE(x->WaitUntil(std::chrono::seconds(60), [&] { return x->FindWindow("Zorvik"); })) << "no window";
  }
  // The window runs on the machine's clock: title, login and loading take a
  // few real seconds, so the test watches the window's pixels for the icon.
  bool WaitForIcon() {
    const int ix = static_cast<int>(icon.first), iy = static_cast<int>(icon.second);
    return x->WaitUntil(
        std::chrono::seconds(60), [&] { return ShowsLevelUpIcon(*x, ix, iy); }, std::chrono::milliseconds(100));
  }
  ~WindowRun() {
    window.reset();
    x.reset();
    server.reset();
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
  }
};

TEST(WindowClickTest, AClickWhereTheDriverSeesALevelUpIconLevelsTheModuleUp) {
  if (::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  WindowRun run("window");
  ASSERT_NO_FATAL_FAILURE(run.Start());
  X11Client& x = *run.x;
  ChildProcess& window = *run.window;
  const fs::path& dir = run.dir;
  const int level = run.level;
  const int ix = static_cast<int>(run.icon.first), iy = static_cast<int>(run.icon.second);
  ASSERT_TRUE(run.WaitForIcon()) << "the icon never showed; the window shows " << std::hex
                                 << x.Pixel("Zorvik", ix - 5, iy + 4) << " and " << x.Pixel("Zorvik", ix, iy);
  ASSERT_TRUE(x.Click("Zorvik", ix, iy));
  // No wait: the game takes the X server's events in their order, so the
  // click is handled before the close that comes after it.
  ASSERT_TRUE(x.CloseWindow("Zorvik"));
  EXPECT_EQ(window.Wait(), 0);

  // What the window's run saved on its way out.
  Game after(dir, "en");
  after.Advance(0.1);  // the first frame installs the check keys
  EXPECT_EQ(CpuLevel(after.State()["modules"]), level + 1) << "the click levelled the cpu up";
  EXPECT_EQ(after.Finish(), 0);
}

// Hidden, the window draws nothing and the game plays on: the signals keep
// paying; shown again, it draws the board again.
TEST(WindowClickTest, AHiddenWindowKeepsEarningAndDrawsAgainWhenShown) {
  if (::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  WindowRun run("hidden");
  ASSERT_NO_FATAL_FAILURE(run.Start());
  X11Client& x = *run.x;
  ASSERT_TRUE(run.WaitForIcon()) << "never in play";
  ASSERT_TRUE(x.Hide("Zorvik"));
  // Ten seconds of the machine's clock with the window hidden.
  constexpr int kHidden = 10;
  x.WaitUntil(std::chrono::seconds(kHidden), [] { return false; });
  ASSERT_TRUE(x.Show("Zorvik"));
  EXPECT_TRUE(run.WaitForIcon()) << "shown again, it draws again";
  ASSERT_TRUE(x.CloseWindow("Zorvik"));
  EXPECT_EQ(run.window->Wait(), 0);
  const double lived = std::chrono::duration<double>(std::chrono::steady_clock::now() - run.started).count();
  std::ifstream log(run.dir / "window.txt");
  const std::string output((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(output.find("window renderer: window ("), std::string::npos) << output;

  Game after(run.dir, "en");
  after.Advance(0.1);
  const json progress = after.State()["progress"];
  ASSERT_TRUE(progress.is_object());
  EXPECT_GT(progress.value("gold_", int64_t{0}), run.gold) << "it earned";
  // The game counts a second of play for each second of game time: had it
  // stopped while hidden, the window's life would lack all the hidden seconds
  // and the start before the count begins. A loaded machine's slow frames
  // lose it some game time too, so only the hidden seconds are asked for.
  const double played = static_cast<double>(progress.value("play_time_", int64_t{0}) - run.play_time);
  EXPECT_GT(played, lived - kHidden) << "it played on while hidden (the window lived " << lived << " s)";
  EXPECT_EQ(after.Finish(), 0);
}

}  // namespace
