// A new player's first stretch of play through the real binary and its
// driver, every touch a finger at the screen spot where the control is drawn:
// a module levelled up and one bought, the battery upgraded, fast-charged and
// held to boost it, the loan taken, and each popup opened and closed the way
// a player reaches it. After every step the numbers the HUD shows (its texts,
// as the driver's tree reads them) are the live ones of state.board. Then the
// back key closes what is open in the order the game closes popups, and asks
// to quit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/TextFormat.h"
#include "flow/Nix.h"
#include "tests/e2e/BoardPlay.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/WorldClock.h"

namespace {

const std::string kHud = "Canvas/UI/IngameUI/Hud/";

class HudE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zorvik-hud-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }
  fs::path dir_;
};

// The player: taps where things are drawn, and checks the HUD against the board.
class Player {
 public:
  explicit Player(Game& game) : game_(game) {}

  // A finger on the middle of what is drawn at `path`; the object that took it.
  std::string Tap(const std::string& path) {
    const auto [x, y] = game_.Centre(path);
    EXPECT_GE(x, 0) << path << " is not on screen";
    if (x < 0) return "";
    return game_.TapAt(x, y).value("hit", "");
  }
  bool Shown(const std::string& path) { return game_.Active(path); }

  // The first of the paths under `root` ending in `tail` that shows.
  std::string FirstShown(const std::string& root, const std::string& tail) {
    for (const auto& [path, node] : game_.Tree(root))
      if (path.ends_with(tail) && node["active"].get<bool>()) return path;
    return "";
  }

  // Plays on, a second at a time, until `done`, for at most `seconds`;
  // whether it came. As a player does meanwhile: an empty battery is charged
  // by hand, and a broken screen (it takes no touches) is repaired from the
  // HUD's breakdown button, for a video.
  bool PlayUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += 1) {
      if (done()) return true;
      const json board = game_.State()["board"];
      if (board["battery"]["remain"].get<int>() < 10) {
        const auto [x, y] = game_.Centre("MainBoard/Battery/Booster");
        for (int tap = 0; tap < 5; ++tap) game_.Send({{"cmd", "tap"}, {"x", x}, {"y", y}});
      }
      if ((board["phone_state"].get<int>() & 4) && Shown(kHud + "Breakdown") && !Shown("PopupCanvas/NormalPopup")) {
        Tap(kHud + "Breakdown");
        game_.Advance(0.3);
        EXPECT_TRUE(Shown("PopupCanvas/WarningPopup")) << "the breakdown button offers the repair";
        if (Shown("PopupCanvas/WarningPopup")) {
          CheckHud("the broken screen's repair offer");
          warnings_seen_ += 1;
          Tap("PopupCanvas/WarningPopup/Ad");
        }
      }
      game_.Advance(1);
    }
    return done();
  }
  int WarningsSeen() const { return warnings_seen_; }
  bool ScreenBroken() { return (game_.State()["board"]["phone_state"].get<int>() & 4) != 0; }
  int64_t Gold() { return game_.State()["board"]["gold"].get<int64_t>(); }

  // The HUD's numbers against state.board, read at one moment. The gold counts
  // up for 0.3 s after a payout: it has to come to rest at the board's value.
  void CheckHud(const std::string& step) {
    SCOPED_TRACE("after: " + step);
    json board;
    std::map<std::string, json> hud;
    std::string gold;
    for (int tries = 0; tries < 40; ++tries) {
      board = game_.State()["board"];
      hud = game_.Tree(kHud.substr(0, kHud.size() - 1));
      gold = Nix::ConvertGold(board["gold"].get<int64_t>());
      if (Text(hud, "Gold/Text") == gold) break;
      game_.Advance(0.05);
    }
    EXPECT_EQ(Text(hud, "Gold/Text"), gold) << "the gold comes to rest at the board's";
    const int64_t gem = board["gem"];
    EXPECT_EQ(Text(hud, "Gem/Text"), gem <= 0 ? "0" : engine::GroupThousands(gem));
    const std::string level = std::to_string(board["level"].get<int>());
    EXPECT_TRUE(Text(hud, "Level/Text").starts_with("Lv." + level + " ")) << Text(hud, "Level/Text");
    EXPECT_EQ(Text(hud, "Level/Ring/Number"), level);
    const int tp = board["tp"];
    const json row = Row("BoardData", "board_infos_", "generation_", board["generation"].get<int>());
    const int need = row["change_cost_tp_"];
    EXPECT_EQ(Text(hud, "Tp/Amount"), engine::GroupThousands(tp) + " / " + engine::GroupThousands(need));
    if (!hud[kHud + "DevelopBoard"]["active"].get<bool>()) {
      const float percent = std::min(100.0f, static_cast<float>(tp) / static_cast<float>(need) * 100.0f);
      char text[16];
      std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(percent / 100.0f) * 100.0);
      EXPECT_EQ(Text(hud, "Tp/Text"), text);
    }
    // The board's button: usable exactly when the TP are there.
    EXPECT_EQ(hud[kHud + "BoardUpgrade"]["active"].get<bool>(), (board["phone_state"].get<int>() & 32) != 0);
  }

 private:
  static std::string Text(std::map<std::string, json>& hud, const std::string& path) {
    const json& node = hud[kHud + path];
    return node.is_object() && node["text"].is_string() ? node["text"].get<std::string>() : "<none>";
  }
  Game& game_;
  int warnings_seen_ = 0;
};

TEST_F(HudE2ETest, ANewPlayersFirstStretchKeepsTheHudsNumbersThoseOfTheBoard) {
  WorldClock world;  // the time source answers: absences are paid
  // Every run at the same moment of the day: the happy hours change the
  // battery on the hour, so a start at another minute plays another game.
  constexpr int64_t kThursday0808 = 1798704480;  // 2026-12-31 08:08 UTC
  world.Move(kThursday0808 - std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count());
  // A video of three seconds that closes itself once it has paid.
  Game::Options options = Game::WithTimeSource(world.Url());
  options.settings = {{"ad_countdown_seconds", 3}, {"ad_viewer", "watched"}};
  Game game(dir_, "en", options);
  game.Ok({{"cmd", "clock"}, {"offset", double(kThursday0808) - game.State()["device_time"].get<double>()}});
  Player player(game);

  // The story, page by page, into play.
  game.Advance(3.4);
  for (int page = 0; page < 3 && game.FlowState() == "Intro_Prolog"; ++page) player.Tap("Canvas/Intro/Prolog/Next");
  ASSERT_EQ(game.AdvanceWhile("InGame_Loading", 12), "InGame_Game");
  game.TakeFirstGift();
  game.CloseTutorial();
  game.Advance(0.5);  // the banners slide in
  player.CheckHud("play begins");

  // The hint cards, then the banners that waited for them (they show where
  // the cards stood), each put away where it shows.
  EXPECT_TRUE(player.Shown("PopupCanvas/HelpBoard"));
  EXPECT_FALSE(player.Shown(kHud + "EventBanner")) << "one thing at a time";
  for (int card = 0; card < 6 && player.Shown("PopupCanvas/HelpBoard"); ++card) {
    const std::string close = player.FirstShown("PopupCanvas/HelpBoard", "/Close");
    if (close.empty()) break;
    player.Tap(close);
    game.Advance(0.2);
  }
  game.Advance(0.5);  // the banners slide in
  EXPECT_TRUE(player.Shown(kHud + "EventBanner"));
  EXPECT_EQ(player.Tap(kHud + "EventBanner/Body/Close"), kHud + "EventBanner/Body/Close");
  EXPECT_EQ(player.Tap(kHud + "BoostBanner/Body/Today/Hit"), kHud + "BoostBanner/Body/Today");
  EXPECT_NE(game.State()["settings"]["boost_banner_close_day_"].get<int>(), 0) << "not again today";
  player.Tap(kHud + "BoostBanner/Body/Close");
  game.Advance(0.3);  // the fade
  EXPECT_FALSE(player.Shown(kHud + "BoostBanner"));
  player.CheckHud("the banners and hints are put away");

  // A module's level-up icon, tapped where it shows.
  std::string levelup;
  auto level_up_shown = [&] {
    return !player.ScreenBroken() && !(levelup = player.FirstShown("MainBoard/Modules", "/LevelUp")).empty();
  };
  ASSERT_TRUE(player.PlayUntil(level_up_shown, 600));
  const std::string module = levelup.substr(0, levelup.size() - std::string("/Module/LevelUp").size());
  const std::string slot = module.substr(module.rfind('/') + 1, module.rfind('_') - module.rfind('/') - 1);
  const int before = (*ModuleOf(game.State()["board"], slot))["level"];
  EXPECT_EQ(player.Tap(levelup), levelup);
  EXPECT_EQ((*ModuleOf(game.State()["board"], slot))["level"].get<int>(), before + 1);
  player.CheckHud("a level-up");

  // A module bought into its empty slot.
  std::string buy;
  ASSERT_TRUE(player.PlayUntil(
      [&] { return !player.ScreenBroken() && !(buy = player.FirstShown("MainBoard/Modules", "/Buy")).empty(); }, 900));
  const std::string bought =
      buy.substr(buy.rfind("Modules/") + 8, buy.find('_', buy.rfind("Modules/")) - buy.rfind("Modules/") - 8);
  EXPECT_FALSE((*ModuleOf(game.State()["board"], bought))["bought"].get<bool>());
  EXPECT_EQ(player.Tap(buy), buy);
  EXPECT_TRUE((*ModuleOf(game.State()["board"], bought))["bought"].get<bool>()) << bought;
  player.CheckHud("a purchase");

  // More level-ups (their TP bring experience) until the player's level
  // rises: its popup comes by itself and goes.
  const int level = game.State()["board"]["level"];
  auto risen = [&] { return game.State()["board"]["level"].get<int>() > level; };
  for (int round = 0; round < 40 && !risen(); ++round) {
    ASSERT_TRUE(player.PlayUntil([&] { return risen() || level_up_shown(); }, 900));
    if (!risen()) player.Tap(levelup);
  }
  ASSERT_TRUE(risen());
  EXPECT_TRUE(player.Shown("PopupCanvas/LevelUpPopup"));
  player.CheckHud("a new level");
  ASSERT_TRUE(player.PlayUntil([&] { return !player.Shown("PopupCanvas/LevelUpPopup"); }, 10));

  // The battery's upgrade, once the gold is there and the button shows.
  const std::string upgrade = "MainBoard/Battery/Buttons/upgrade_button";
  ASSERT_TRUE(player.PlayUntil([&] { return player.Shown(upgrade); }, 900));
  const int key = game.State()["board"]["battery"]["key"];
  EXPECT_EQ(player.Tap(upgrade), upgrade);
  EXPECT_EQ(game.State()["board"]["battery"]["key"].get<int>(), key + 1);
  player.CheckHud("the battery's upgrade");

  // The battery's popup from its gauge, and closed with its cross.
  EXPECT_EQ(player.Tap("MainBoard/Battery/Gauge"), "MainBoard/Battery/Gauge");
  game.Advance(0.3);
  EXPECT_TRUE(player.Shown("PopupCanvas/BatteryInfoPopup"));
  player.CheckHud("the battery's popup");
  player.Tap("PopupCanvas/BatteryInfoPopup/Close");
  game.Advance(0.3);  // the fade
  EXPECT_FALSE(player.Shown("PopupCanvas/BatteryInfoPopup"));

  // Fast charge: the charge button offers it for gems or a video; a video it is.
  EXPECT_EQ(player.Tap("MainBoard/Battery/Buttons/charge_button"), "MainBoard/Battery/Buttons/charge_button");
  game.Advance(0.3);
  ASSERT_TRUE(player.Shown("PopupCanvas/NormalPopup/No")) << "the video's choice";
  player.Tap("PopupCanvas/NormalPopup/No");
  ASSERT_TRUE(player.PlayUntil([&] { return !game.State()["board"]["advert_playing"].get<bool>(); }, 10));
  game.Advance(0.5);
  const json charged = game.State()["board"]["battery"];
  EXPECT_GE(charged["remain"].get<int>(), charged["capacity"].get<int>() - 12) << "full at once (less a signal or two)";
  player.CheckHud("a fast charge");

  // Held down, the battery boosts: signals follow each other closely.
  const size_t flying = game.State()["board"]["signals"].size();
  const auto [bx, by] = game.Centre("MainBoard/Battery/Booster");
  game.Ok({{"cmd", "hold"}, {"x", bx}, {"y", by}, {"seconds", 6.0}});
  EXPECT_GE(game.State()["board"]["signals"].size(), flying + 6) << "a stream of signals while held";
  player.CheckHud("a boost");

  // The module's popup: a finger held on its chip, then its cross.
  const std::string chip = module + "/Module/Module_Image";
  const auto [cx, cy] = game.Centre(chip);
  game.Ok({{"cmd", "hold"}, {"x", cx}, {"y", cy}, {"seconds", 1.2}});
  game.Advance(0.3);
  EXPECT_TRUE(player.Shown("PopupCanvas/ModuleInfoPopupBack"));
  player.CheckHud("the module's popup");
  player.Tap("PopupCanvas/ModuleInfoPopup/Close");
  game.Advance(0.3);  // the fade
  EXPECT_FALSE(player.Shown("PopupCanvas/ModuleInfoPopupBack"));

  // The board's popup from the HUD's board button, its information page, both closed.
  player.Tap(kHud + (player.Shown(kHud + "BoardUpgrade") ? "BoardUpgrade" : "BoardUpgradeOff"));
  game.Advance(0.3);
  ASSERT_TRUE(player.Shown("PopupCanvas/BoardPopup"));
  player.Tap("PopupCanvas/BoardPopup/BoardInfo");
  game.Advance(0.3);
  EXPECT_TRUE(player.Shown("PopupCanvas/BoardInfoPopup"));
  player.Tap("PopupCanvas/BoardInfoPopup/Close");
  game.Advance(0.3);  // the fade
  EXPECT_FALSE(player.Shown("PopupCanvas/BoardInfoPopup"));
  player.Tap("PopupCanvas/BoardPopup/Close");
  game.Advance(0.3);  // the fade
  EXPECT_FALSE(player.Shown("PopupCanvas/BoardPopup"));

  // The modules' incomes over the board, on and off.
  EXPECT_EQ(player.Tap(kHud + "ModulesInfo"), kHud + "ModulesInfo");
  EXPECT_TRUE(player.Shown("MainBoard/ModulesInfoView"));
  player.Tap(kHud + "ModulesInfo");
  game.Advance(0.3);  // the fade
  EXPECT_FALSE(player.Shown("MainBoard/ModulesInfoView"));

  // A booster's offer, turned down with the back key; the gem shop's plus.
  player.Tap(kHud + "Boosters/BoosterSignal");
  game.Advance(0.3);
  EXPECT_EQ(game.Text("PopupCanvas/NormalPopup/Title"), "Signal Booster");
  game.Back();
  game.Advance(0.3);  // the fade
  EXPECT_FALSE(player.Shown("PopupCanvas/NormalPopup"));
  player.Tap(kHud + "Gem/Plus");
  game.Advance(0.3);
  EXPECT_TRUE(player.Shown("PopupCanvas/ServiceBoardPopup"));
  EXPECT_EQ(game.Text("PopupCanvas/ServiceBoardPopup/Title"), "Gem Shop");
  EXPECT_NE(game.Text("PopupCanvas/ServiceBoardPopup/Body").find("Purchases are not offered in this build"),
            std::string::npos);
  player.Tap("PopupCanvas/ServiceBoardPopup/Close");
  game.Advance(0.3);
  EXPECT_FALSE(player.Shown("PopupCanvas/ServiceBoardPopup"));

  // The gold loan behind the gold's plus: the first generation lends 500,000.
  int64_t gold = player.Gold();
  player.Tap(kHud + "Gold/Plus");
  game.Advance(0.3);
  ASSERT_TRUE(player.Shown("PopupCanvas/NormalPopup/Yes"));
  player.Tap("PopupCanvas/NormalPopup/Yes");
  EXPECT_GE(player.Gold(), gold + 500'000);
  EXPECT_TRUE(game.State()["board"]["phone_state"].get<int>() & 64) << "in debt";
  player.CheckHud("the loan");

  // The menu's handle opens the menu over the HUD; the back key closes it again.
  EXPECT_EQ(player.Tap(kHud + "Menu"), kHud + "Menu");
  EXPECT_FALSE(player.Shown("PopupCanvas/NormalPopup"));
  EXPECT_TRUE(player.Shown("Canvas/UI/IngameUI/MenuPanel"));
  game.Back();
  game.Advance(0.4);  // the slide
  EXPECT_FALSE(player.Shown("Canvas/UI/IngameUI/MenuPanel"));

  // The bonus switch caught: its notice shows for a moment, the buffs list on the HUD.
  ASSERT_TRUE(player.PlayUntil([&] { return game.State()["board"]["bonus_switch"]["visible"].get<bool>(); }, 60));
  const auto [sx, sy] = game.Centre("MainBoard/BonusArea/BonusSwitch");
  EXPECT_EQ(game.TapAt(sx, sy)["hit"], "MainBoard/BonusArea/BonusSwitch");
  EXPECT_TRUE(player.Shown("PopupCanvas/NoticeAutoHidePopup"));
  EXPECT_TRUE(player.Shown(kHud + "Buffs"));
  game.Advance(3);
  EXPECT_FALSE(player.Shown("PopupCanvas/NoticeAutoHidePopup"));
  player.CheckHud("the bonus switch");

  // A breakdown of a module or the battery: its repair offer on the part, turned down.
  std::string broken;
  ASSERT_TRUE(player.PlayUntil(
      [&] {
        if (player.ScreenBroken()) return false;
        const json board = game.State()["board"];
        for (const auto& b : board["breakdowns"])
          if (!b["repairing"].get<bool>() && b["where"] != "board") {
            broken = b["where"] == "battery" ? "MainBoard/Battery/Buttons/repair_button"
                                             : player.FirstShown("MainBoard/Modules", "/Warning");
            if (!broken.empty() && player.Shown(broken)) return true;
          }
        return false;
      },
      3600));
  player.Tap(broken);
  game.Advance(0.3);
  EXPECT_TRUE(player.Shown("PopupCanvas/WarningPopup")) << broken;
  player.CheckHud("a breakdown's offer");
  game.Back();
  game.Advance(0.3);  // the fade
  EXPECT_FALSE(player.Shown("PopupCanvas/WarningPopup"));
  // Play on until the screen breaks once, if it has not on the way: its repair is offered from the HUD.
  if (player.WarningsSeen() == 0) player.PlayUntil([&] { return player.WarningsSeen() > 0; }, 3600);
  EXPECT_GE(player.WarningsSeen(), 1) << "the screen broke on the way, and was repaired from the HUD";

  // Away for an hour: the offline reward, taken.
  game.Ok({{"cmd", "pause"}});
  game.Ok({{"cmd", "sleep"}, {"seconds", 3600}});
  game.Ok({{"cmd", "resume"}});
  game.Advance(1.2);
  ASSERT_TRUE(player.Shown("PopupCanvas/RewardPopup"));
  gold = player.Gold();
  player.Tap("PopupCanvas/RewardPopup/Normal");
  game.Advance(1.2);
  EXPECT_GT(player.Gold(), gold);
  player.CheckHud("the offline reward");

  // The back key: the module popup over the reward popup, then the exit question.
  game.Ok({{"cmd", "pause"}});
  game.Ok({{"cmd", "sleep"}, {"seconds", 3600}});
  game.Ok({{"cmd", "resume"}});
  game.Advance(1.2);
  ASSERT_TRUE(player.Shown("PopupCanvas/RewardPopup"));
  game.Back();
  game.Advance(1);
  EXPECT_FALSE(player.Shown("PopupCanvas/RewardPopup")) << "the reward goes";
  game.Ok({{"cmd", "hold"}, {"x", cx}, {"y", cy}, {"seconds", 1.2}});
  game.Advance(0.3);
  ASSERT_TRUE(player.Shown("PopupCanvas/ModuleInfoPopupBack"));
  game.Back();
  game.Advance(0.3);  // the fade
  EXPECT_FALSE(player.Shown("PopupCanvas/ModuleInfoPopupBack"));
  game.Back();
  game.Advance(0.1);  // the game reads the key on its next frame
  EXPECT_TRUE(player.Shown("PopupCanvas/NormalPopup")) << "nothing left to close: the exit question";
  EXPECT_EQ(game.Text("PopupCanvas/NormalPopup/Title"), "Quit Game");
  game.Back();
  game.Advance(0.3);  // the fade
  EXPECT_FALSE(player.Shown("PopupCanvas/NormalPopup")) << "the question goes with the back key too";
  player.CheckHud("the back key");

  // The reassemble popup (the main menu will open it), closed.
  game.Ok({{"cmd", "lifecycle"}, {"op", "reassemble_popup"}});
  game.Advance(0.3);
  ASSERT_TRUE(player.Shown("PopupCanvas/ReassemblePopup"));
  player.Tap("PopupCanvas/ReassemblePopup/Close");
  game.Advance(0.3);  // the fade
  EXPECT_FALSE(player.Shown("PopupCanvas/ReassemblePopup"));
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
