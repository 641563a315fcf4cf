// The real binary with a time source of the test's own (a loopback server
// whose clock the test moves): absences paid as the offline earnings
// compute them, a device clock moved back paying nothing, the gold booster
// bought for gems across restarts and an 8-hour absence, reset, reload and
// reassemble from the driver, and kills at random moments of play.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/WorldClock.h"
#include "tests/support/LoopbackServer.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class LifecycleE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zorvik-life-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }
  // Videos of three seconds that close themselves once they have paid.
  std::unique_ptr<Game> Start() {
    Game::Options options = Game::WithTimeSource(world_.Url());
    options.settings = {{"ad_countdown_seconds", 3}, {"ad_viewer", "watched"}};
    return std::make_unique<Game>(dir_, "en", options);
  }

  // Into play (through the story when it shows); the server time must be ready.
  static void ToPlay(Game& game) {
    game.Advance(3.4);
    for (int page = 0; page < 3 && game.FlowState() == "Intro_Prolog"; ++page) game.Tap("Canvas/Intro/Prolog/Next");
    ASSERT_EQ(game.AdvanceWhile("InGame_Loading", 12), "InGame_Game");
    game.TakeFirstGift();
    game.CloseTutorial();
    ASSERT_EQ(game.State()["server_time"]["ready"], true) << "the world clock answered";
  }
  static bool RewardShown(Game& game) { return game.Active("PopupCanvas/RewardPopup"); }
  static int64_t Gold(Game& game) { return game.State()["board"]["gold"].get<int64_t>(); }
  // Away while paused: the device sleeps, its clock moves as the world's
  // does; a negative span is the device clock set back instead.
  static void Away(Game& game, double seconds) {
    game.Ok({{"cmd", "pause"}});
    if (seconds >= 0)
      game.Ok({{"cmd", "sleep"}, {"seconds", seconds}});
    else
      game.Ok({{"cmd", "clock"}, {"offset", seconds}});
    game.Ok({{"cmd", "resume"}});
    game.Advance(1.2);  // the popup's pop-in
  }

  // What n minutes away pay: for every bought module, its fills of the
  // gauge (from where it stands) times its reward per fill (level 1, no
  // booster or buff: the table's reward times its gauge), 0.3f of the sum.
  static int64_t ExpectedRest(const json& board, int n) {
    static const json table = [] {
      std::ifstream file(std::string(ZORVIK_SOURCE_DIR) + "/resources/Data/ModuleData.json");
      return json::parse(file);
    }();
    int64_t sum = 0;
    for (const auto& module : board["modules"]) {
      if (!module["bought"].get<bool>()) continue;
      EXPECT_EQ(module["level"], 1);
      for (const auto& row : table.begin()->get<json>()) {
        if (row["module_key_"] != module["key"]) continue;
        const int64_t gauge = row["supply_gauge_"].get<int64_t>();
        sum += (module["gauge"].get<int64_t>() + n) / gauge * row["reward_gold_"].get<int64_t>() * gauge;
      }
    }
    return static_cast<int64_t>(static_cast<double>(sum) * static_cast<double>(0.3f));
  }

  WorldClock world_;
  fs::path dir_;
  std::vector<std::pair<int, int64_t>> recorded_;
};

TEST_F(LifecycleE2ETest, AbsencesArePaidByTheMinuteAndTheRefillComesAtThirtyOne) {
  auto game = Start();
  ASSERT_NO_FATAL_FAILURE(ToPlay(*game));
  game->Advance(60);  // a minute of play
  struct Case {
    double seconds;
    int n;
    bool refilled;
  } cases[] = {{359, 5, false}, {1859, 30, false}, {1860, 31, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    // The battery low, so that a refill shows.
    game->Advance(1);
    const json before = game->State()["board"];
    Away(*game, c.seconds);
    ASSERT_TRUE(RewardShown(*game));
    const json offline = game->State()["offline"];
    const int64_t rest = offline["rest"].get<int64_t>();
    EXPECT_GT(rest, 0);
    EXPECT_EQ(rest, ExpectedRest(before, c.n)) << "n = " << c.n;
    const std::string title = game->Text("PopupCanvas/RewardPopup/Content");
    EXPECT_NE(title.find(std::to_string(rest)), std::string::npos) << title;
    const json battery = game->State()["board"]["battery"];
    if (c.refilled)
      EXPECT_GE(battery["remain"].get<int>(), battery["capacity"].get<int>() - 10) << "refilled";
    else
      EXPECT_LE(battery["remain"].get<int>(), before["battery"]["remain"].get<int>() + 5) << "not refilled";
    const int64_t gold = Gold(*game);
    game->Tap("PopupCanvas/RewardPopup/Normal");
    EXPECT_EQ(Gold(*game), gold + rest + offline["level"].get<int64_t>() + offline["booster"].get<int64_t>())
        << "the plain answer pays once";
    game->Advance(1);
    EXPECT_FALSE(RewardShown(*game));
    recorded_.push_back({c.n, rest});
  }
  ASSERT_EQ(recorded_.size(), 3u);
  EXPECT_LT(recorded_[0].second, recorded_[1].second);
  EXPECT_LE(recorded_[1].second, recorded_[2].second);

  // Doubled for gems: twice the total at once, and the gems' price.
  Away(*game, 600);
  ASSERT_TRUE(RewardShown(*game));
  json offline = game->State()["offline"];
  int64_t total = offline["rest"].get<int64_t>() + offline["level"].get<int64_t>() + offline["booster"].get<int64_t>();
  game->Ok({{"cmd", "lifecycle"}, {"op", "gems"}, {"gems", 250}});
  int64_t gold = Gold(*game);
  game->Tap("PopupCanvas/RewardPopup/Gem");
  EXPECT_EQ(Gold(*game), gold + 2 * total);
  EXPECT_EQ(game->State()["board"]["gem"], 50);
  game->Advance(1);

  // Doubled by an advertisement: paid when the video has played (a few seconds,
  // while the modules go on paying).
  Away(*game, 600);
  ASSERT_TRUE(RewardShown(*game));
  offline = game->State()["offline"];
  total = offline["rest"].get<int64_t>() + offline["level"].get<int64_t>() + offline["booster"].get<int64_t>();
  gold = Gold(*game);
  game->Tap("PopupCanvas/RewardPopup/Ad");
  game->Advance(3.5);
  EXPECT_GE(Gold(*game), gold + 2 * total);
  game->Advance(1);
  EXPECT_FALSE(RewardShown(*game));
  EXPECT_EQ(game->Finish(), 0);
}

TEST_F(LifecycleE2ETest, AFreshStartAfterThreeDaysPaysTwoDaysAndASecondStartNothing) {
  {
    auto game = Start();
    ASSERT_NO_FATAL_FAILURE(ToPlay(*game));
    game->Advance(60);
    EXPECT_EQ(game->Finish(), 0);
  }
  world_.Move(3 * 86400);
  int64_t rest = 0;
  {
    auto game = Start();
    game->Ok({{"cmd", "clock"}, {"offset", 3 * 86400}});
    game->Advance(0.1);
    // The modules as saved, in the board's terms.
    json saved = {{"modules", json::array()}};
    const json stored = game->State()["modules"]["modules_"];
    for (const auto& m : stored)
      saved["modules"].push_back({{"key", m["module_key_"]},
                                  {"bought", m["active_module_slot_"] != 0},
                                  {"level", m["current_level_"]},
                                  {"gauge", m["current_supply_gauge_"]}});
    ASSERT_NO_FATAL_FAILURE(ToPlay(*game));
    game->Advance(1.2);
    ASSERT_TRUE(RewardShown(*game));
    rest = game->State()["offline"]["rest"].get<int64_t>();
    EXPECT_EQ(rest, ExpectedRest(saved, 2880)) << "three days count 2,880 minutes";
    const int64_t gold = Gold(*game);
    game->Tap("PopupCanvas/RewardPopup/Normal");
    EXPECT_GE(Gold(*game), gold + rest);
    const json battery = game->State()["board"]["battery"];
    EXPECT_GE(battery["remain"].get<int>(), battery["capacity"].get<int>() - 10) << "refilled";
    EXPECT_EQ(game->Finish(), 0);
  }
  {
    auto game = Start();
    ASSERT_NO_FATAL_FAILURE(ToPlay(*game));
    game->Advance(1.2);
    EXPECT_FALSE(RewardShown(*game)) << "no absence, no pay";
    EXPECT_EQ(game->State()["offline"]["rest"], 0);
    EXPECT_EQ(game->Finish(), 0);
  }
}

TEST_F(LifecycleE2ETest, ADeviceClockMovedBackADayPaysNothingAndPlayGoesOn) {
  {
    auto game = Start();
    ASSERT_NO_FATAL_FAILURE(ToPlay(*game));
    game->Advance(30);
    EXPECT_EQ(game->Finish(), 0);
  }
  auto game = Start();
  game->Ok({{"cmd", "clock"}, {"offset", -86400}});  // before the start: the server knows better
  ASSERT_NO_FATAL_FAILURE(ToPlay(*game));
  game->Advance(1.2);
  EXPECT_FALSE(RewardShown(*game));
  Away(*game, -86400);  // and back again while paused
  EXPECT_FALSE(RewardShown(*game));
  const int64_t gold = Gold(*game);
  game->Advance(30);
  EXPECT_EQ(game->FlowState(), "InGame_Game");
  EXPECT_GT(Gold(*game), gold) << "play goes on";
  Away(*game, 1860);
  ASSERT_TRUE(RewardShown(*game)) << "the next real absence pays";
  EXPECT_GT(game->State()["offline"]["rest"].get<int64_t>(), 0);
  EXPECT_EQ(game->Finish(), 0);
}

}  // namespace

namespace {

// The gold booster's button, then the popup's gem choice, as a finger does.
void Buy(Game& game) {
  game.CloseBanners();  // they come in over the bottom bar as play begins
  game.Tap("Canvas/UI/IngameUI/Hud/Boosters/BoosterGold");
  game.Advance(0.3);  // the popup's pop-in
  const json answer = game.Tap("PopupCanvas/NormalPopup/YesBlue");
  EXPECT_EQ(answer["hit"], "PopupCanvas/NormalPopup/YesBlue") << answer.dump();
}

TEST_F(LifecycleE2ETest, AGoldBoosterBoughtForGemsStacksSurvivesARestartAndEndsDuringAnAbsence) {
  {
    auto game = Start();
    ASSERT_NO_FATAL_FAILURE(ToPlay(*game));
    game->Ok({{"cmd", "lifecycle"}, {"op", "gems"}, {"gems", 5000}});
    const int64_t gems = game->State()["board"]["gem"].get<int64_t>();
    Buy(*game);
    json boosters = game->State()["boosters"];
    EXPECT_EQ(boosters[0]["running"], true);
    EXPECT_NEAR(boosters[0]["remain"].get<double>(), 4 * 3600, 1);
    EXPECT_EQ(game->State()["board"]["gem"].get<int64_t>(), gems - 300);
    EXPECT_EQ(game->Text("Canvas/UI/IngameUI/Hud/Boosters/BoosterGold/Remain"), "04:00");
    game->Screenshot(dir_ / ".." / "zorvik-boosters.png");
    Buy(*game);
    EXPECT_NEAR(game->State()["boosters"][0]["remain"].get<double>(), 8 * 3600, 1);
    for (int i = 0; i < 5; ++i) {
      Buy(*game);
    }
    EXPECT_EQ(game->State()["boosters"][0]["remain"], 86400) << "stops at a day";
    EXPECT_EQ(game->Text("Canvas/UI/IngameUI/Hud/Boosters/BoosterGold/Remain"), "24:00");
    EXPECT_EQ(game->Finish(), 0);
  }
  {
    auto game = Start();
    ASSERT_NO_FATAL_FAILURE(ToPlay(*game));
    const json gold = game->State()["boosters"][0];
    EXPECT_EQ(gold["running"], true) << "the booster survives the restart";
    EXPECT_GT(gold["remain"].get<double>(), 86400 - 120);
    // Back to four hours left for the absence below: the world moves on 20 hours.
    EXPECT_EQ(game->Finish(), 0);
  }
  world_.Move(20 * 3600);
  {
    auto game = Start();
    ASSERT_NO_FATAL_FAILURE(ToPlay(*game));
    EXPECT_NEAR(game->State()["boosters"][0]["remain"].get<double>(), 4 * 3600, 120);
    EXPECT_EQ(game->Finish(), 0);
  }
  world_.Move(8 * 3600);
  auto game = Start();
  ASSERT_NO_FATAL_FAILURE(ToPlay(*game));
  game->Advance(1.2);
  EXPECT_EQ(game->State()["boosters"][0]["running"], false) << "ended during the absence";
  ASSERT_TRUE(RewardShown(*game));
  const json offline = game->State()["offline"];
  const double share = offline["booster"].get<double>() / offline["rest"].get<double>();
  EXPECT_NEAR(share, 0.5 * 0.2, 0.004) << "it ran for half of the 8 hours, adding its fifth for those";
  EXPECT_EQ(game->Finish(), 0);
}

TEST_F(LifecycleE2ETest, ResetReloadAndReassembleFromTheDriverLeaveAConsistentGame) {
  auto game = Start();
  ASSERT_NO_FATAL_FAILURE(ToPlay(*game));
  game->Advance(70);  // a save
  const int64_t saved = game->State()["progress"]["gold_"].get<int64_t>();
  game->Ok({{"cmd", "lifecycle"}, {"op", "reload"}});
  ASSERT_EQ(game->AdvanceWhile("InGame_Loading", 12), "InGame_Game");
  EXPECT_EQ(game->State()["board"]["gold"], saved) << "the saved progress again";

  game->Ok({{"cmd", "lifecycle"}, {"op", "reassemble_popup"}});
  game->Advance(0.3);
  game->Tap("PopupCanvas/ReassemblePopup/Ok");
  EXPECT_EQ(game->FlowState(), "InGame_Epilogue_Cartoon");
  for (int i = 0; i < 20 && game->FlowState() == "InGame_Epilogue_Cartoon"; ++i) {
    game->TapAt(270, 480);
    game->Advance(0.5);
  }
  ASSERT_EQ(game->AdvanceWhile("InGame_Epilogue_Upgrade", 10), "InGame_Loading");
  ASSERT_EQ(game->AdvanceWhile("InGame_Loading", 12), "InGame_Game");
  json state = game->State();
  EXPECT_EQ(state["board"]["generation"], 1);
  EXPECT_EQ(state["progress"]["reassemble_count_"], 1);
  EXPECT_EQ(state["settings"]["epilogue_type_"], -1) << "the epilogue was shown";
  EXPECT_GE(state["progress"]["reassemble_add_gold_"].get<int>(), 0);

  game->Ok({{"cmd", "lifecycle"}, {"op", "reset"}});
  ASSERT_EQ(game->AdvanceWhile("InGame_Login", 5), "InGame_Loading");
  ASSERT_EQ(game->AdvanceWhile("InGame_Loading", 12), "InGame_Game");
  state = game->State();
  EXPECT_EQ(state["board"]["gold"], 900) << "a new game";
  EXPECT_EQ(state["board"]["generation"], 1);
  EXPECT_EQ(state["progress"]["reassemble_count_"], 1) << "the reassemble count stays";
  EXPECT_FALSE(game->Send({{"cmd", "lifecycle"}, {"op", "explode"}}).value("ok", true));
  EXPECT_EQ(game->Finish(), 0);
}

}  // namespace
