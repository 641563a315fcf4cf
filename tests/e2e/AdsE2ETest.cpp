// A battery charge by video as a new player meets it, played with taps by
// coordinates: the house ad fills the screen with its countdown, its close
// appears after a few seconds; closed early it pays nothing and says so,
// waited out it charges the battery.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/e2e/BoardPlay.h"
#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/SavedGame.h"
#include "tests/e2e/X11Client.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kCharge = "MainBoard/Battery/Buttons/charge_button";
const std::string kWatch = "PopupCanvas/NormalPopup/No";  // the popup's advertisement choice
const std::string kAd = "HouseAds/HouseAdCanvas/HouseAd";

class AdsE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(ZORVIK_HELPER_DIR) /
           ("ads_e2e_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    shots_ = dir_ / "shots";
    fs::create_directories(shots_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }
  void TapWhereItShows(Game& game, const std::string& path) {
    const auto [x, y] = game.Centre(path);
    ASSERT_GT(x, 0) << path << " is not on screen";
    EXPECT_EQ(game.TapAt(x, y)["hit"], path);
  }
  fs::path dir_, shots_;
};

TEST_F(AdsE2ETest, ABatteryChargeByVideoPaysOnlyWhenTheCountdownHasRunOut) {
  Game::Options options;
  // A release phone (a development build skips every advertisement) whose
  // player closes the ad themselves.
  options.settings = {{"development_build", "no"}, {"ad_countdown_seconds", 8}, {"ad_close_after_seconds", 3}};
  options.env = {"ZORVIK_DEV_NO_EVENTS=1"};
  Game game(dir_, "en", options);
  ToPlay(game);
  game.Advance(1);

  auto exp = [&] { return game.State()["board"]["exp"].get<int64_t>(); };
  auto house = [&] { return game.State()["house_ad"]; };
  auto watch = [&] {
    TapWhereItShows(game, kCharge);
    game.Advance(0.3);  // the popup pops in
    TapWhereItShows(game, kWatch);
  };

  // Closed as soon as the close shows: no charge, and the game says why.
  const int64_t before = exp();
  watch();
  json ad = house();
  ASSERT_TRUE(ad["showing"].get<bool>());
  EXPECT_EQ(ad["seconds_left"], 8);
  EXPECT_FALSE(ad["close_allowed"].get<bool>());
  EXPECT_TRUE(game.Active(kAd + "/Countdown"));
  EXPECT_EQ(game.Text(kAd + "/Countdown/Seconds"), "8");
  EXPECT_FALSE(game.Active(kAd + "/Close"));
  const auto [cx, cy] = game.Centre(kAd + "/Countdown");
  EXPECT_EQ(game.TapAt(cx, cy)["hit"], kAd + "/Backdrop") << "nothing to close yet; the game behind takes no touch";
  game.Back();  // the ad takes the back key: no exit question under it
  game.Advance(0.1);
  EXPECT_TRUE(house()["showing"].get<bool>());
  EXPECT_FALSE(game.Active("PopupCanvas/NormalPopup"));
  game.Advance(1.4);
  game.Screenshot(shots_ / "house-ad-countdown.png");
  EXPECT_EQ(game.Text(kAd + "/Countdown/Seconds"), "7");
  game.Advance(1.6);
  EXPECT_TRUE(house()["close_allowed"].get<bool>());
  game.Screenshot(shots_ / "house-ad-close.png");
  TapWhereItShows(game, kAd + "/Close");
  EXPECT_FALSE(house()["showing"].get<bool>());
  game.Advance(0.3);
  EXPECT_TRUE(game.Active("PopupCanvas/NormalPopup"));
  EXPECT_EQ(game.Text("PopupCanvas/NormalPopup/Title"), "Ad Closed");
  game.Screenshot(shots_ / "house-ad-closed-early.png");
  game.Advance(3);
  EXPECT_EQ(exp(), before) << "closed early pays nothing";
  TapWhereItShows(game, "PopupCanvas/NormalPopup/Ok");
  game.Advance(0.5);

  // Waited out: the countdown gives way to the close, and closing pays.
  watch();
  ASSERT_TRUE(house()["showing"].get<bool>()) << "a new video was loaded after the close";
  game.Advance(8.1);
  EXPECT_FALSE(game.Active(kAd + "/Countdown"));
  EXPECT_TRUE(house()["close_allowed"].get<bool>());
  game.Advance(1);
  EXPECT_TRUE(house()["showing"].get<bool>()) << "it waits for the player's close";
  TapWhereItShows(game, kAd + "/Close");
  game.Advance(3);
  EXPECT_GT(exp(), before) << "the fast charge pays its experience";
  EXPECT_FALSE(game.Active("PopupCanvas/NormalPopup")) << "no message when it paid";
  game.Screenshot(shots_ / "house-ad-paid.png");
  EXPECT_EQ(game.Finish(), 0);
}

// Where things are on the 540 × 960 screen, as the driver finds them.
struct Spot {
  int x = -1, y = -1;
};

Spot At(Game& game, const std::string& path, int dx = 0, int dy = 0) {
  const auto [x, y] = game.Centre(path);
  return {static_cast<int>(x) + dx, static_cast<int>(y) + dy};
}

int Channel(long pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); }
bool Near(long pixel, int r, int g, int b, int by) {
  return pixel >= 0 && std::abs(Channel(pixel, 16) - r) <= by && std::abs(Channel(pixel, 8) - g) <= by &&
         std::abs(Channel(pixel, 0) - b) <= by;
}
bool Dark(long pixel) {
  return pixel >= 0 && Channel(pixel, 16) < 0x50 && Channel(pixel, 8) < 0x50 && Channel(pixel, 0) < 0x60;
}
bool Red(long pixel) { return pixel >= 0 && Channel(pixel, 16) > 0xB0 && Channel(pixel, 8) < 0x90; }

TEST_F(AdsE2ETest, InTheRealWindowTheAdCountsDownClosesEarlyForNothingAndPaysWhenWaitedOut) {
  if (::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  const json settings = {{"development_build", "no"}, {"ad_countdown_seconds", 6}, {"ad_close_after_seconds", 2}};

  // Headless first: into play and through one early close, to learn where
  // the charge button, the popup's choices, the ring and the close show.
  Spot charge, watch, cream, ring, close, ok;
  {
    Game::Options options;
    options.settings = settings;
    Game game(dir_, "en", options);
    ToPlay(game);
    game.Advance(1);
    charge = At(game, kCharge);
    TapWhereItShows(game, kCharge);
    game.Advance(0.3);
    watch = At(game, kWatch);
    const auto nodes = game.Tree("PopupCanvas/NormalPopup/Content");
    const json rect = nodes.at("PopupCanvas/NormalPopup/Content")["rect"];
    cream = {static_cast<int>(rect["x"].get<double>()) + 6, static_cast<int>(rect["y"].get<double>()) + 4};
    TapWhereItShows(game, kWatch);
    ring = At(game, kAd + "/Countdown", 0, 20);  // below the seconds, on the ring's dark disc
    game.Advance(2.1);
    close = At(game, kAd + "/Close", 0, 20);  // below the cross, on the red
    TapWhereItShows(game, kAd + "/Close");
    game.Advance(0.3);
    ok = At(game, "PopupCanvas/NormalPopup/Ok");
    ASSERT_GT(ok.x, 0);
    ASSERT_EQ(game.Finish(), 0);
  }
  MarkReturningPlayer(dir_ / "data");
  RefusingPort time_source;
  json window_settings = settings;
  window_settings["time_server_url"] = time_source.Url();
  window_settings["notification_timers"] = "file";  // no user timers of this machine's session
  std::ofstream(dir_ / "settings.json") << window_settings;

  ChildProcess server({"/bin/sh", "-c", "exec Xvfb -displayfd 1 -nolisten tcp -screen 0 720x1280x24"}, {},
                      (dir_ / "xvfb.txt").string());
  auto number = server.ReadLine(std::chrono::seconds(30));
  ASSERT_TRUE(number) << "Xvfb did not start";
  X11Client x(":" + *number);
  ASSERT_TRUE(x.Connected());
  ChildProcess window({ZORVIK_BINARY, "--seed", "7", "--lang", "en", "--data-dir", (dir_ / "data").string(), "--config",
                       (dir_ / "settings.json").string()},
                      {"DISPLAY=:" + *number, "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + (dir_ / "share").string(),
                       "ZORVIK_DEV_NO_EVENTS=1", "ASAN_OPTIONS=detect_leaks=0"},
                      (dir_ / "window.txt").string());
  ASSERT_TRUE(window.Started());
  ASSERT_TRUE(x.WaitUntil(std::chrono::seconds(60), [&] { return x.FindWindow("Zorvik"); })) << "no window";
  const auto shows = [&](Spot s, auto test) { return [&x, s, test] { return test(x.Pixel("Zorvik", s.x, s.y)); }; };
  const auto cream_popup = [](long p) { return Near(p, 0xF7, 0xEF, 0xD9, 16); };
  const auto every = std::chrono::milliseconds(100);

  // The window runs on the machine's clock: the charge button is clicked
  // until play has begun and its popup shows.
  auto open_popup = [&] {
    return x.WaitUntil(std::chrono::seconds(60), [&] {
      if (cream_popup(x.Pixel("Zorvik", cream.x, cream.y))) return true;
      x.Click("Zorvik", charge.x, charge.y);
      x.WaitUntil(std::chrono::milliseconds(700), shows(cream, cream_popup), every);
      return cream_popup(x.Pixel("Zorvik", cream.x, cream.y));
    });
  };
  ASSERT_TRUE(open_popup()) << "the charge popup never showed";
  x.WaitUntil(
      std::chrono::milliseconds(600), [] { return false; }, every);  // it pops in
  ASSERT_TRUE(x.Click("Zorvik", watch.x, watch.y));
  ASSERT_TRUE(x.WaitUntil(std::chrono::seconds(10), shows(ring, Dark), every)) << "no countdown ring";
  EXPECT_FALSE(Red(x.Pixel("Zorvik", close.x, close.y))) << "no close at first";
  ASSERT_TRUE(x.WaitUntil(std::chrono::seconds(10), shows(close, Red), every)) << "the close never appeared";
  ASSERT_TRUE(x.Click("Zorvik", close.x, close.y - 20));
  ASSERT_TRUE(x.WaitUntil(std::chrono::seconds(10), shows(cream, cream_popup), every)) << "no message";
  x.WaitUntil(
      std::chrono::milliseconds(600), [] { return false; }, every);
  ASSERT_TRUE(x.Click("Zorvik", ok.x, ok.y));
  x.WaitUntil(
      std::chrono::milliseconds(800), [] { return false; }, every);

  // Again, waited out this time.
  ASSERT_TRUE(open_popup()) << "the charge popup did not show again";
  x.WaitUntil(
      std::chrono::milliseconds(600), [] { return false; }, every);
  ASSERT_TRUE(x.Click("Zorvik", watch.x, watch.y));
  ASSERT_TRUE(x.WaitUntil(std::chrono::seconds(10), shows(ring, Dark), every));
  x.WaitUntil(
      std::chrono::seconds(7), [] { return false; }, every);
  ASSERT_TRUE(Red(x.Pixel("Zorvik", close.x, close.y)));
  ASSERT_TRUE(x.Click("Zorvik", close.x, close.y - 20));
  x.WaitUntil(
      std::chrono::seconds(2), [] { return false; }, every);
  ASSERT_TRUE(x.CloseWindow("Zorvik"));
  EXPECT_EQ(window.Wait(), 0);

  std::stringstream log;
  log << std::ifstream(dir_ / "window.txt").rdbuf();
  const std::string text = log.str();
  const auto early = text.find("before its reward"), waited = text.find("after its reward");
  EXPECT_NE(early, std::string::npos) << text;
  EXPECT_NE(waited, std::string::npos);
  EXPECT_LT(early, waited);
  const auto paid = text.find("battery fast charge: +");
  EXPECT_NE(paid, std::string::npos) << "waiting it out pays";
  EXPECT_GT(paid, early) << "closing early paid nothing";
  EXPECT_EQ(text.find("battery fast charge", paid + 1), std::string::npos) << "paid once";
}

}  // namespace
