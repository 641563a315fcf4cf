// The main menu in the game's window under a private X server, used with the
// mouse and the Escape key as a new player would: a swipe and a click open
// it, each sub-menu opens, the language, sound and quality change.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/BoardPlay.h"
#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/SavedGame.h"
#include "tests/e2e/X11Client.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kHandle = "Canvas/UI/IngameUI/Hud/Menu";
const std::string kPanel = "Canvas/UI/IngameUI/MenuPanel/";

std::string Sub(const std::string& popup, const std::string& button) {
  return "PopupCanvas/SubMenu" + popup + "/Panel/" + button;
}

int Channel(long pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); }

TEST(MenuWindowTest, TheMenuOpensByASwipeAndAClickAndItsSettingsChangeWithTheMouse) {
  if (::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  const fs::path dir = fs::temp_directory_path() / ("zorvik-menu-window-" + std::to_string(::getpid()));
  fs::remove_all(dir);

  // Headless first: into play, and where each control of the menu shows
  // (the window draws the same 540 x 960 layout).
  std::map<std::string, std::pair<double, double>> at;
  {
    Game game(dir, "en");
    ToPlay(game);
    game.CloseBanners();
    at[kHandle] = game.Centre(kHandle);
    game.Tap(kHandle);
    game.Advance(0.4);
    for (const char* row : {"Status", "History", "Setting", "Etc"}) at[kPanel + row] = game.Centre(kPanel + row);
    at[kPanel + "Title"] = game.Centre(kPanel + "Title");
    game.Tap(kPanel + "Setting");
    game.Advance(0.4);
    for (const char* control : {"Sound/On", "Language/Open", "Quality/Open", "Close"})
      at[Sub("Setting", control)] = game.Centre(Sub("Setting", control));
    game.Tap(Sub("Setting", "Language/Open"));
    game.Advance(0.4);
    at[Sub("Language", "japanese")] = game.Centre(Sub("Language", "japanese"));
    game.Back();
    game.Tap(kPanel + "Setting");
    game.Advance(0.4);
    game.Tap(Sub("Setting", "Quality/Open"));
    game.Advance(0.4);
    at[Sub("Quality", "High")] = game.Centre(Sub("Quality", "High"));
    ASSERT_EQ(game.Finish(), 0);
  }
  MarkReturningPlayer(dir / "data");
  RefusingPort time_source;
  std::ofstream(dir / "settings.json") << json{{"time_server_url", time_source.Url()}};

  ChildProcess server({"/bin/sh", "-c", "exec Xvfb -displayfd 1 -nolisten tcp -screen 0 720x1280x24"}, {},
                      (dir / "xvfb.txt").string());
  auto number = server.ReadLine(std::chrono::seconds(30));
  ASSERT_TRUE(number) << "Xvfb did not start";
  X11Client x(":" + *number);
  ASSERT_TRUE(x.Connected());
  ChildProcess window({ZORVIK_BINARY, "--seed", "7", "--lang", "en", "--data-dir", (dir / "data").string(), "--config",
                       (dir / "settings.json").string()},
                      {"DISPLAY=:" + *number, "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + (dir / "share").string(),
                       "ASAN_OPTIONS=detect_leaks=0"},
                      (dir / "window.txt").string());
  ASSERT_TRUE(window.Started());
  ASSERT_TRUE(x.WaitUntil(std::chrono::seconds(60), [&] { return x.FindWindow("Zorvik"); })) << "no window";

  auto point = [&](const std::string& path) {
    return std::pair<int, int>{static_cast<int>(at.at(path).first), static_cast<int>(at.at(path).second)};
  };
  auto click = [&](const std::string& path) {
    const auto [px, py] = point(path);
    return x.Click("Zorvik", px, py);
  };
  // The menu's glass on the right and the dimmed board on the left.
  const int tx = point(kPanel + "Title").first;
  auto menuOpen = [&] {
    const long glass = x.Pixel("Zorvik", tx, 400), board = x.Pixel("Zorvik", 150, 400);
    return glass >= 0 && board >= 0 && Channel(glass, 16) < 0x40 && Channel(glass, 8) < 0x50 &&
           Channel(glass, 0) < 0x60 && Channel(glass, 0) >= Channel(glass, 16) &&
           Channel(board, 8) > Channel(board, 0) + 0x10;  // the dimmed board beside it: no loading screen
  };
  // A sub-menu's cream body at the middle of the window.
  auto subMenuOpen = [&] {
    const long body = x.Pixel("Zorvik", 100, 480);  // inside the left edge of every sub-menu's body
    return body >= 0 && Channel(body, 16) > 0xC0 && Channel(body, 8) > 0xB8 && Channel(body, 0) > 0xA0;
  };
  auto waitFor = [&](const std::function<bool()>& done) {
    return x.WaitUntil(std::chrono::seconds(10), done, std::chrono::milliseconds(50));
  };

  // Play begins by itself (a returning player); until it does, the handle is not there.
  const auto [hx, hy] = point(kHandle);
  ASSERT_TRUE(x.WaitUntil(
      std::chrono::seconds(60),
      [&] {
        x.Drag("Zorvik", hx, hy, 40, 0);
        return x.WaitUntil(std::chrono::seconds(1), menuOpen, std::chrono::milliseconds(50));
      },
      std::chrono::milliseconds(500)))
      << "a swipe to the right never opened the menu; the window shows " << std::hex << x.Pixel("Zorvik", tx, 400)
      << " and " << x.Pixel("Zorvik", 150, 400);
  ASSERT_TRUE(x.Escape("Zorvik"));
  ASSERT_TRUE(waitFor([&] { return !menuOpen(); })) << "the back key closes the menu";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the handle is back once the panel has slid out
  ASSERT_TRUE(click(kHandle));
  ASSERT_TRUE(waitFor(menuOpen)) << "a click opens it too";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the panel has slid in

  // Each sub-menu opens from its row; the back key closes it.
  for (const char* row : {"Status", "History", "Setting", "Etc"}) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(click(kPanel + row));
    EXPECT_TRUE(waitFor(subMenuOpen));
    ASSERT_TRUE(x.Escape("Zorvik"));
    EXPECT_TRUE(waitFor([&] { return !subMenuOpen(); }));
    EXPECT_TRUE(menuOpen()) << "the menu stays while only its sub-menu closes";
  }

  // Sound off and on again, Japanese, high quality: each a click or two.
  ASSERT_TRUE(click(kPanel + "Setting"));
  ASSERT_TRUE(waitFor(subMenuOpen));
  const auto [sx, sy] = point(Sub("Setting", "Sound/On"));
  ASSERT_TRUE(click(Sub("Setting", "Sound/On")));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const long off = x.Pixel("Zorvik", sx, sy);
  EXPECT_LT(Channel(off, 8), Channel(off, 16) + 0x10) << "the grey \"off\" button shows: " << std::hex << off;
  ASSERT_TRUE(click(Sub("Setting", "Sound/On")));  // the "off" button shows in the same place
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const long on = x.Pixel("Zorvik", sx, sy);
  EXPECT_GT(Channel(on, 8), Channel(on, 16) + 0x10) << "the green \"on\" button is back: " << std::hex << on;
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_TRUE(click(Sub("Setting", "Quality/Open")));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_TRUE(click(Sub("Quality", "High")));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_TRUE(x.Escape("Zorvik"));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_TRUE(click(kPanel + "Setting"));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_TRUE(click(Sub("Setting", "Language/Open")));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_TRUE(click(Sub("Language", "japanese")));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (int i = 0; i < 3; ++i) {  // the notice, the list, the menu
    ASSERT_TRUE(x.Escape("Zorvik"));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  EXPECT_FALSE(menuOpen()) << "the back key closed the notice, the list and the menu";
  ASSERT_TRUE(x.CloseWindow("Zorvik"));
  EXPECT_EQ(window.Wait(), 0);

  // What the window's run kept of the player's choices.
  Game after(dir, "en");
  after.Advance(1.5);  // the intro has read the settings
  const json settings = after.State()["settings"];
  EXPECT_EQ(settings["play_sound_"], 100) << "off, then on again";
  EXPECT_EQ(settings["qulity_high_"], true);
  EXPECT_EQ(settings["selected_language_"], 2);
  EXPECT_EQ(after.State()["menu"]["language"], 2) << "the next start speaks Japanese too";
  EXPECT_EQ(after.Finish(), 0);
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
