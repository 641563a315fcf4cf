// A battery charge by video as a new player meets it, played with taps by
// coordinates: the house ad fills the screen with its countdown, its close
// appears after a few seconds; closed early it pays nothing and says so,
// waited out it charges the battery.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/BoardPlay.h"
#include "tests/e2e/GameProcess.h"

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
  game.Advance(1.5);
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

}  // namespace
