// Every way the real binary ends keeps the play since the last save: the
// driver's quit, the end of its input, SIGTERM and SIGINT, a headless run of
// --seconds, and the window's close button (under a private Xvfb).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/Game_Local_Save_Data.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/SavedGame.h"
#include "tests/e2e/X11Client.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

int RefusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

class ExitSavesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zorvik-exit-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "settings.json")
        << json{{"time_server_url", "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/"}};
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  std::unique_ptr<ChildProcess> Start(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), ZORVIK_BINARY);
    for (const char* a : {"--seed", "7", "--lang", "en"}) args.push_back(a);
    args.insert(args.end(), {"--data-dir", (dir_ / "data").string(), "--config", (dir_ / "settings.json").string()});
    env.push_back("XDG_DATA_HOME=" + (dir_ / "share").string());
    if (std::none_of(env.begin(), env.end(), [](const std::string& e) { return e.starts_with("ASAN_OPTIONS="); }))
      env.push_back("ASAN_OPTIONS=detect_leaks=1");
    auto child = std::make_unique<ChildProcess>(args, env, (dir_ / ("stderr-" + std::to_string(runs_++))).string());
    EXPECT_TRUE(child->Started());
    return child;
  }
  static json Ask(ChildProcess& child, const json& request) {
    if (!child.Send(request.dump())) return {{"ok", false}};
    auto line = child.ReadLine();
    return line ? json::parse(*line, nullptr, false) : json{{"ok", false}, {"error", "no answer"}};
  }
  static std::string FlowState(ChildProcess& child) { return Ask(child, {{"cmd", "state"}}).value("game_state", ""); }

  // A first start through the story into play; the game time play began.
  double IntoPlay(ChildProcess& child) {
    Ask(child, {{"cmd", "advance"}, {"seconds", 3.4}});
    EXPECT_EQ(FlowState(child), "Intro_Prolog");
    for (int page = 0; page < 3; ++page) Ask(child, {{"cmd", "tap"}, {"path", "Canvas/Intro/Prolog/Next"}});
    EXPECT_EQ(FlowState(child), "InGame_Loading");
    return Ask(child, {{"cmd", "state"}}).value("time", 0.0);
  }

  // The saved play time, read by a new run of the binary.
  int64_t SavedPlayTime() {
    auto child = Start({"--headless", "--driver"});
    Ask(*child, {{"cmd", "advance"}, {"seconds", 0.1}});  // the first frame installs the check keys
    json progress = Ask(*child, {{"cmd", "state"}})["progress"];
    child->CloseInput();
    EXPECT_EQ(child->Wait(), 0);
    return progress.is_object() ? progress.value("play_time_", int64_t{-1}) : -1;
  }

  void MarkReturningPlayer() { ::MarkReturningPlayer(dir_ / "data"); }

  fs::path dir_;
  int runs_ = 0;
};

}  // namespace

TEST_F(ExitSavesTest, EveryDriverExitKeepsFiftySecondsOfPlay) {
  struct Case {
    const char* way;
    std::function<void(ChildProcess&)> exit;
  } cases[] = {
      {"quit request",
       [](ChildProcess& c) {
         Ask(c, {{"cmd", "quit"}});
       }},
      {"end of input", [](ChildProcess& c) { c.CloseInput(); }},
      {"SIGTERM", [](ChildProcess& c) { c.Signal(SIGTERM); }},
      {"SIGINT", [](ChildProcess& c) { c.Signal(SIGINT); }},
      // A closed terminal or session.
      {"SIGHUP", [](ChildProcess& c) { c.Signal(SIGHUP); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    fs::remove_all(dir_ / "data");
    auto child = Start({"--headless", "--driver"});
    IntoPlay(*child);
    Ask(*child, {{"cmd", "advance"}, {"seconds", 50}});  // short of the 61-second save
    c.exit(*child);
    EXPECT_EQ(child->Wait(), 0);
    EXPECT_GE(SavedPlayTime(), 50);
  }
}

TEST_F(ExitSavesTest, TheEndOfAHeadlessRunKeepsItsPlay) {
  auto first = Start({"--headless", "--driver"});
  IntoPlay(*first);
  Ask(*first, {{"cmd", "quit"}});
  ASSERT_EQ(first->Wait(), 0);
  const int64_t before = std::max<int64_t>(SavedPlayTime(), 0);
  MarkReturningPlayer();

  auto run = Start({"--headless", "--seconds", "50"});
  EXPECT_EQ(run->Wait(), 0);
  // The title and loading come first; the rest is play.
  EXPECT_GE(SavedPlayTime(), before + 40);
}

// The close button of a real window: the window manager's "delete window"
// message, sent to the game's window on a private X server.
TEST_F(ExitSavesTest, ClosingTheWindowKeepsItsPlay) {
  if (::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  auto first = Start({"--headless", "--driver"});
  IntoPlay(*first);
  Ask(*first, {{"cmd", "quit"}});
  ASSERT_EQ(first->Wait(), 0);
  const int64_t before = std::max<int64_t>(SavedPlayTime(), 0);
  MarkReturningPlayer();

  // Xvfb picks a free display and writes its number once it serves.
  ChildProcess server({"/bin/sh", "-c", "exec Xvfb -displayfd 1 -nolisten tcp -screen 0 720x1280x24"}, {},
                      (dir_ / "xvfb.txt").string());
  auto number = server.ReadLine(std::chrono::seconds(30));
  ASSERT_TRUE(number) << "Xvfb did not start";
  X11Client x(":" + *number);
  ASSERT_TRUE(x.Connected());

  // Mesa and D-Bus keep a few allocations to the end; they are not ours.
  auto game = Start({}, {"DISPLAY=:" + *number, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(x.WaitUntil(std::chrono::seconds(60), [&] { return x.FindWindow("Zorvik"); })) << "no window";
  // Title, login and loading take about three seconds of the game's clock;
  // the rest is play. This is real time: a window runs on the machine's clock.
  x.WaitUntil(std::chrono::seconds(10), [] { return false; });
  ASSERT_TRUE(x.CloseWindow("Zorvik"));
  EXPECT_EQ(game->Wait(), 0);
  EXPECT_GE(SavedPlayTime(), before + 3);
}

// The close button while the progress cannot be saved (no data directory
// could be made): the game asks instead of quitting; a stop signal then
// quits, with the status that says progress was lost.
TEST_F(ExitSavesTest, ClosingTheWindowWithProgressItCannotSaveAsksFirst) {
  if (::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  std::ofstream(dir_ / "data") << "a file where the data directory goes";
  ChildProcess server({"/bin/sh", "-c", "exec Xvfb -displayfd 1 -nolisten tcp -screen 0 720x1280x24"}, {},
                      (dir_ / "xvfb.txt").string());
  auto number = server.ReadLine(std::chrono::seconds(30));
  ASSERT_TRUE(number) << "Xvfb did not start";
  X11Client x(":" + *number);
  ASSERT_TRUE(x.Connected());
  auto game = Start({}, {"DISPLAY=:" + *number, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(x.WaitUntil(std::chrono::seconds(60), [&] { return x.FindWindow("Zorvik"); })) << "no window";
  // The texts are there a second after the start (real time: a window runs on the machine's clock).
  x.WaitUntil(std::chrono::seconds(3), [] { return false; });
  ASSERT_TRUE(x.CloseWindow("Zorvik"));
  x.WaitUntil(std::chrono::seconds(3), [] { return false; });
  EXPECT_TRUE(x.FindWindow("Zorvik")) << "the question is open, the game still runs";
  game->Signal(SIGTERM);
  EXPECT_EQ(game->Wait(), 3);
}
