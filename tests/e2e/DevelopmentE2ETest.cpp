// The board's development and its popups through the real binary and its
// driver, from a game saved just before the first development (played by
// taps): every tap is a finger at the screen spot where the control is drawn.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/SavedGame.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const char* const kHud = "Canvas/UI/IngameUI/Hud/";
const char* const kBoardPopup = "PopupCanvas/BoardPopup";
const char* const kModulePopup = "PopupCanvas/ModuleInfoPopup";
// The first board's development price (BoardData.json).
constexpr int64_t kDevelopGold = 150'000;
constexpr int kDevelopTp = 200;

// "42m 07s" or "01h 02m 03s" as seconds; -1 for anything else.
int Seconds(const std::string& text) {
  int h = 0, m = 0, s = 0;
  if (std::sscanf(text.c_str(), "%dh %dm %ds", &h, &m, &s) == 3) return h * 3600 + m * 60 + s;
  if (std::sscanf(text.c_str(), "%dm %ds", &m, &s) == 2) return m * 60 + s;
  return -1;
}

class DevelopmentE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zorvik-develop-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    StartFrom("ready_to_develop.json");
    shots_ = fs::path(ZORVIK_HELPER_DIR) / "develop-shots";
    fs::create_directories(shots_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A saved game of tests/e2e/data in a fresh data directory.
  void StartFrom(const char* fixture) {
    fs::remove_all(dir_);
    saved_ = SavedGameFixture(fixture);
    WriteSavedGame(dir_ / "data", saved_["progress"], saved_["modules"]);
  }

  json ToPlay(Game& game) {
    game.Advance(3.4);
    if (game.FlowState() == "Intro_Prolog")
      for (int page = 0; page < 3; ++page) TapOn(game, "Canvas/Intro/Prolog/Next");
    for (int i = 0; i < 60 && game.FlowState() != "InGame_Game"; ++i) game.Advance(0.25);
    game.CloseTutorial();
    json state = game.State();
    EXPECT_EQ(state["game_state"], "InGame_Game");
    CloseHints(game);
    game.CloseBanners();
    return state;
  }
  // Closes the hint cards over the lower board, as a player would: the one
  // that shows in the board's view, then the next that comes up.
  void CloseHints(Game& game) {
    for (int round = 0; round < 8; ++round) {
      std::string close;
      const auto cards = game.Tree("PopupCanvas/HelpBoard");
      const json view = cards.count("PopupCanvas/HelpBoard") ? cards.at("PopupCanvas/HelpBoard")["rect"] : json();
      if (!view.is_object()) return;
      const double top = view["y"].get<double>(), bottom = top + view["h"].get<double>();
      for (const auto& [path, node] : cards)
        if (path.ends_with("/Close") && node["active"].get<bool>() && node["rect"].is_object()) {
          const double middle = node["rect"]["y"].get<double>() + node["rect"]["h"].get<double>() / 2;
          if (middle >= top && middle <= bottom) close = path;
        }
      if (close.empty()) return;
      TapOn(game, close);
      game.Advance(0.1);
    }
  }
  // The device clock of the last run where it stopped: simulated time runs
  // faster than the machine's, so a new run would start earlier than the last one ended.
  static void ResumeClock(Game& game, double last_device_time) {
    const double now = game.State()["device_time"].get<double>();
    if (last_device_time > now) game.Ok({{"cmd", "clock"}, {"offset", last_device_time - now}});
  }
  // A finger where the object is drawn; the object that took it.
  std::string TapOn(Game& game, const std::string& path) {
    auto [x, y] = game.Centre(path);
    EXPECT_GE(x, 0) << path << " is not on screen";
    return game.TapAt(x, y).value("hit", "");
  }
  // A finger held on a module's chip, clear of its action icon (top right).
  void HoldModule(Game& game, const std::string& slot) {
    CloseHints(game);  // a purchase may have brought one over the module
    const std::string path = ModulePath(game, slot) + "/Module/Module_Image";
    const json rect = game.Tree(path)[path]["rect"];
    ASSERT_TRUE(rect.is_object()) << path;
    const double x = rect["x"].get<double>() + rect["w"].get<double>() * 0.25;
    const double y = rect["y"].get<double>() + rect["h"].get<double>() * 0.75;
    game.Ok({{"cmd", "hold"}, {"x", x}, {"y", y}, {"seconds", 1.2}});
  }
  static std::string ModulePath(Game& game, const std::string& slot) {
    for (const auto& [path, node] : game.Tree("MainBoard/Modules"))
      if (path.rfind("MainBoard/Modules/" + slot + "_", 0) == 0 && path.find('/', 18) == std::string::npos) return path;
    return "";
  }
  static json ModuleOf(const json& board, const std::string& slot) {
    for (const auto& module : board["modules"])
      if (module["slot"] == slot) return module;
    return nullptr;
  }
  // The development's time left on the HUD, in seconds.
  int HudTimeLeft(Game& game) { return Seconds(game.Text(std::string(kHud) + "Tp/Text")); }
  // Runs on, charging the battery by hand when it is empty, until the gold is there.
  void EarnGold(Game& game, int64_t gold) {
    for (int i = 0; i < 120 && game.State()["board"]["gold"].get<int64_t>() < gold; ++i) {
      if (game.State()["board"]["battery"]["remain"].get<double>() < 10)
        for (int tap = 0; tap < 6; ++tap) TapOn(game, "MainBoard/Battery/Booster");
      game.Advance(2);
    }
  }
  // Opens the board popup with the HUD's button, whichever shows.
  void OpenBoardPopup(Game& game, const char* button) {
    EXPECT_TRUE(game.Active(std::string(kHud) + button)) << button;
    TapOn(game, std::string(kHud) + button);
    game.Advance(0.5);
    EXPECT_TRUE(game.Active(kBoardPopup));
  }

  fs::path dir_, shots_;
  json saved_;
};

// The game the autoplayer saved just before its first development
// (autoplay --profile always_on --seed 1 --save-before-development FILE).
TEST_F(DevelopmentE2ETest, ADevelopmentCountsDownAcrossARestartAndAnAbsenceThenTheUpgradeLoadsGenerationTwo) {
  StartFrom("autoplayed_to_first_development.json");
  int left = 0;
  double clock = 0;
  {
    Game game(dir_, "en");
    json state = ToPlay(game);
    EarnGold(game, kDevelopGold);
    state = game.State();
    const int64_t gold = state["board"]["gold"];
    ASSERT_GE(gold, kDevelopGold);
    ASSERT_GE(state["board"]["tp"].get<int>(), kDevelopTp);
    OpenBoardPopup(game, "BoardUpgrade");
    EXPECT_EQ(game.Text(std::string(kBoardPopup) + "/Ok/Text"), "Start Development");
    TapOn(game, std::string(kBoardPopup) + "/Ok");
    state = game.State();
    EXPECT_EQ(state["board"]["gold"].get<int64_t>(), gold - kDevelopGold);
    EXPECT_EQ(state["board"]["tp"].get<int>(), saved_["progress"]["have_technical_point_"].get<int>() - kDevelopTp);
    EXPECT_TRUE(game.Active(std::string(kBoardPopup) + "/Gem"));
    game.Screenshot(shots_ / "developing.png");
    TapOn(game, std::string(kBoardPopup) + "/Close");
    EXPECT_FALSE(game.Active(kBoardPopup));
    EXPECT_TRUE(game.Active(std::string(kHud) + "DevelopBoard"));
    left = HudTimeLeft(game);
    EXPECT_GE(left, 3590);
    EXPECT_LE(left, 3600);
    game.Advance(30);
    EXPECT_NEAR(HudTimeLeft(game), left - 30, 1);
    left = HudTimeLeft(game);
    clock = game.State()["device_time"].get<double>();
    EXPECT_EQ(game.Finish(), 0);
  }
  {
    SCOPED_TRACE("a restart");
    Game game(dir_, "en");
    ResumeClock(game, clock);
    ToPlay(game);
    EXPECT_TRUE(game.Active(std::string(kHud) + "DevelopBoard")) << "the development goes on";
    const int now = HudTimeLeft(game);
    // The time the restart took (the loading screen, and the real time between the runs).
    EXPECT_LT(now, left);
    EXPECT_GT(now, left - 60);
    left = now;
    clock = game.State()["device_time"].get<double>();
    EXPECT_EQ(game.Finish(), 0);
  }
  {
    SCOPED_TRACE("half an hour away");
    Game game(dir_, "en");
    ResumeClock(game, clock);
    game.Ok({{"cmd", "clock"}, {"offset", 1800}});
    ToPlay(game);
    const int now = HudTimeLeft(game);
    EXPECT_LT(now, left - 1800);
    EXPECT_GT(now, left - 1800 - 60);
    // Away until after the end.
    game.Ok({{"cmd", "clock"}, {"offset", now + 5}});
    game.Advance(1.5);
    EXPECT_TRUE(game.Active(std::string(kHud) + "DevelopComplete"));
    EXPECT_EQ(game.Text(std::string(kHud) + "Tp/Text"), "");
    game.Screenshot(shots_ / "complete-hud.png");
    OpenBoardPopup(game, "DevelopComplete");
    EXPECT_EQ(game.Text(std::string(kBoardPopup) + "/Ok/Text"), "Switch Board");
    TapOn(game, std::string(kBoardPopup) + "/Ok");
    EXPECT_EQ(game.FlowState(), "InGame_Board_Upgrade");
    EXPECT_TRUE(game.Active("Canvas/InGame/UpgradePanel/first")) << "the cartoon";
    game.Advance(2);
    game.Screenshot(shots_ / "cartoon.png");
    EXPECT_EQ(game.AdvanceWhile("InGame_Board_Upgrade", 40), "InGame_Game");
    const json board = game.State()["board"];
    EXPECT_EQ(board["generation"], 2);
    // Every module of the saved game is on the new board with its level.
    for (const auto& saved : saved_["modules"]["modules_"]) {
      bool found = false;
      for (const auto& module : board["modules"])
        if (module["key"] == saved["module_key_"]) {
          found = true;
          EXPECT_EQ(module["level"], saved["current_level_"]) << module.dump();
          EXPECT_EQ(module["bought"], saved["active_module_slot_"] == 1) << module.dump();
        }
      EXPECT_TRUE(found) << saved.dump();
    }
    EXPECT_FALSE(ModuleOf(board, "wifi").is_null()) << "a new slot of generation 2";
    EXPECT_FALSE(game.Active(std::string(kHud) + "DevelopBoard"));
    game.Screenshot(shots_ / "generation2.png");
    EXPECT_EQ(game.Finish(), 0);
  }
}

TEST_F(DevelopmentE2ETest, GemsFinishAnHourOfDevelopmentAtOnce) {
  Game game(dir_, "en");
  ToPlay(game);
  EarnGold(game, kDevelopGold);
  OpenBoardPopup(game, "BoardUpgrade");
  TapOn(game, std::string(kBoardPopup) + "/Ok");
  const int64_t gems = game.State()["board"]["gem"];
  ASSERT_GE(gems, 300);
  TapOn(game, std::string(kBoardPopup) + "/Gem");
  EXPECT_EQ(game.State()["board"]["gem"].get<int64_t>(), gems - 300);
  EXPECT_EQ(game.Text(std::string(kBoardPopup) + "/Ok/Text"), "Switch Board");
  EXPECT_FALSE(game.Active(std::string(kBoardPopup) + "/Gem"));
  TapOn(game, std::string(kBoardPopup) + "/Ok");
  EXPECT_EQ(game.AdvanceWhile("InGame_Board_Upgrade", 40), "InGame_Game");
  EXPECT_EQ(game.State()["board"]["generation"], 2);
  EXPECT_EQ(game.Finish(), 0);
}

TEST_F(DevelopmentE2ETest, TheModuleBatteryAndBoardPopupsDoWhatTheyOffer) {
  Game game(dir_, "en");
  ToPlay(game);
  // Buy the camera from its popup.
  HoldModule(game, "camera");
  game.Advance(1.2);
  ASSERT_TRUE(game.Active(kModulePopup));
  EXPECT_TRUE(game.Active(std::string(kModulePopup) + "/Buy"));
  int64_t gold = game.State()["board"]["gold"];
  TapOn(game, std::string(kModulePopup) + "/Buy");
  json board = game.State()["board"];
  EXPECT_EQ(board["gold"].get<int64_t>(), gold - 900);
  EXPECT_TRUE(ModuleOf(board, "camera")["bought"].get<bool>());
  game.Advance(1);
  EXPECT_FALSE(game.Active(kModulePopup));

  // Level it up to its maximum from its popup, which stays open, then change it.
  HoldModule(game, "camera");
  game.Advance(1.2);
  for (int level = 1; level < 10; ++level) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(game.Active(std::string(kModulePopup) + "/LevelUp"));
    TapOn(game, std::string(kModulePopup) + "/LevelUp");
    EXPECT_EQ(ModuleOf(game.State()["board"], "camera")["level"], level + 1);
    EXPECT_TRUE(game.Active(kModulePopup));
  }
  EXPECT_EQ(game.Text(std::string(kModulePopup) + "/Level"), "Lv. 10/20");
  ASSERT_TRUE(game.Active(std::string(kModulePopup) + "/Change"));
  game.Screenshot(shots_ / "module-change.png");
  gold = game.State()["board"]["gold"];
  TapOn(game, std::string(kModulePopup) + "/Change");
  board = game.State()["board"];
  EXPECT_EQ(board["gold"].get<int64_t>(), gold - 3'200);
  EXPECT_EQ(ModuleOf(board, "camera")["key"], 1042);
  game.Advance(4);

  // The battery's popup upgrades it.
  TapOn(game, "MainBoard/Battery/Gauge");
  ASSERT_TRUE(game.Active("PopupCanvas/BatteryInfoPopup"));
  gold = game.State()["board"]["gold"];
  TapOn(game, "PopupCanvas/BatteryInfoPopup/Upgrade");
  board = game.State()["board"];
  EXPECT_EQ(board["battery"]["key"], 2);
  EXPECT_EQ(board["gold"].get<int64_t>(), gold - 1'200);
  EXPECT_FALSE(game.Active("PopupCanvas/BatteryInfoPopup"));

  // The overview floats a label over each bought module, and goes again.
  TapOn(game, std::string(kHud) + "ModulesInfo");
  int labels = 0;
  const json overview = game.Ok({{"cmd", "tree"}, {"path", "MainBoard/ModulesInfoView"}});
  for (const auto& node : overview["nodes"])
    if (node["path"].get<std::string>().ends_with("/Gold") && node["active"].get<bool>()) ++labels;
  EXPECT_EQ(labels, 4) << "cpu, ram, rom and the camera";
  TapOn(game, std::string(kHud) + "ModulesInfo");
  EXPECT_FALSE(game.Active("MainBoard/ModulesInfoView"));

  // The board's popup leads to the board's information; the back key closes that.
  OpenBoardPopup(game, "BoardUpgrade");
  TapOn(game, std::string(kBoardPopup) + "/BoardInfo");
  EXPECT_TRUE(game.Active("PopupCanvas/BoardInfoPopup"));
  EXPECT_EQ(game.Text("PopupCanvas/BoardInfoPopup/Sub"), "Holds up to 6 modules");
  game.Back();
  game.Advance(0.1);
  EXPECT_FALSE(game.Active("PopupCanvas/BoardInfoPopup"));
  TapOn(game, std::string(kBoardPopup) + "/Close");
  EXPECT_FALSE(game.Active(kBoardPopup));
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
