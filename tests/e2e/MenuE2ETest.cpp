// The main menu in the real game, played through the driver: the handle,
// the panel, every sub-menu entry, the coupon across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/BoardPlay.h"
#include "tests/e2e/GameProcess.h"
#include "tests/io/TempDir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Paths of objects in the game's tree. Those ending in a slash are prefixes to which a child's
// name is added directly; the popups' paths are used as they are, and a child needs its own "/".
const std::string kHud = "Canvas/UI/IngameUI/Hud/";
const std::string kHandle = kHud + "Menu";
const std::string kPanel = "Canvas/UI/IngameUI/MenuPanel/";
const std::string kNormal = "PopupCanvas/NormalPopup";
const std::string kNotice = "PopupCanvas/NoticeAutoHidePopup";
// Options() hands this code to the game as a setting, so the tests don't depend on the coupon the
// game would otherwise accept.
const std::string kCoupon = "ZORVIK2025GEMS1";

// Rows of a list shown now (rows share one name, so they are counted in the answer itself).
int ShownRows(Game& game, const std::string& list, const std::string& row) {
  int rows = 0;
  const json answer = game.Ok({{"cmd", "tree"}, {"path", list}});
  // The slash before the name makes the whole last part of the path count: a row's children, such
  // as MenuTextRow/Title, are left out, and so is a longer name that merely ends the same way.
  for (const auto& node : answer["nodes"])
    rows += node["path"].get<std::string>().ends_with("/" + row) && node["active"].get<bool>();
  return rows;
}

// Advances until `done` holds for the state: the games service answers on a
// later frame (a bound against a hang, not a measure).
template <class Done>
bool AnswerCame(Game& game, Done done) {
  // At most 600 steps of 0.05, which is 30 seconds of game time. The state is looked at before
  // each step, so an answer that is already there costs no time, and once more after the last
  // step.
  for (int step = 0; step < 600; ++step) {
    if (done(game.State())) return true;
    game.Advance(0.05);
  }
  return done(game.State());
}

// Sub("Etc", "Save") gives PopupCanvas/SubMenuEtc/Panel/Save. The button may be a path of its own,
// as in "Language/Open".
std::string Sub(const std::string& popup, const std::string& button) {
  return "PopupCanvas/SubMenu" + popup + "/Panel/" + button;
}

const std::string kPage = "PopupCanvas/ServiceBoardPopup";

// The texts of the shown objects named `name` under `root`, in order (list
// rows share their names, so they are read from the answer itself).
std::vector<std::string> ShownTexts(Game& game, const std::string& root, const std::string& name) {
  std::vector<std::string> texts;
  const json answer = game.Ok({{"cmd", "tree"}, {"path", root}});
  // A node's text need not be a string, and get would throw on another type, so is_string comes
  // before it. Hidden nodes and empty texts are skipped, which makes an empty result mean that
  // nothing is shown yet.
  for (const auto& node : answer["nodes"])
    if (node["path"].get<std::string>().ends_with("/" + name) && node["active"].get<bool>() &&
        node["text"].is_string() && !node["text"].get<std::string>().empty())
      texts.push_back(node["text"]);
  return texts;
}

class MenuE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A stand-in for the desktop's opener: it writes down how it was started.
    fs::create_directories(bin_);
    // It runs beside the game: the record is written whole, then renamed.
    std::ofstream(bin_ / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << opened_.string()
                                     << ".part\" && /bin/mv \"" << opened_.string() << ".part\" \"" << opened_.string()
                                     << "\"\n";
    // The script can't be started without the execute bit. Its stream was a temporary and closed
    // at the end of the statement above, so the text is complete by now.
    fs::permissions(bin_ / "xdg-open", fs::perms::owner_all);
  }

  Game::Options Options() const {
    Game::Options options;
    options.settings = {{"coupon_code", kCoupon}, {"review_url", "https://zorvik.example/review?x=1&y=2"}};
    options.env = {"PATH=" + bin_.string()};
    return options;
  }

  // Taps and lets the popup that opens pop in.
  static void TapOn(Game& game, const std::string& path) {
    // The answer names the object the tap really landed on, so something lying over the button is
    // reported here and not as a puzzling failure later.
    EXPECT_EQ(game.Tap(path)["hit"], path) << "a tap on " << path;
    game.Advance(0.4);
  }

  // Asks the game anew on each call, so a check after a tap sees what the tap changed. Keep the
  // result in a variable to compare with an earlier moment.
  static json Menu(Game& game) { return game.State()["menu"]; }

  // Back to the board: every popup and the menu closed with the back key.
  static void CloseEverything(Game& game) {
    // One layer goes per round: with the language list open, the first back closes the list and
    // the second the menu. Eight rounds bound the loop in case something refuses to close. The
    // reassemble popup is the exception to the back key and is closed by its own button.
    for (int i = 0; i < 8 && (Menu(game)["opened"].get<bool>() || game.Active(kNormal) ||
                              game.Active("PopupCanvas/ReassemblePopup") ||
                              game.Active("PopupCanvas/ServiceBoardPopup"));
         ++i) {
      if (game.Active("PopupCanvas/ReassemblePopup")) {
        TapOn(game, "PopupCanvas/ReassemblePopup/Close");
        continue;
      }
      game.Back();
      game.Advance(0.4);
    }
    // A failed ASSERT leaves only this function, so callers that must not go on with an open menu
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_FALSE(Menu(game)["opened"].get<bool>());
  }

  // The order matters: members are initialized as declared, and the two paths below are built from
  // this one. Games started one after the other in the same test share this directory and with it
  // the saved progress.
  TempDir dir_;
  fs::path bin_ = dir_ / "bin";
  fs::path opened_ = dir_ / "opened.txt";
};

// One running game goes through all the cases in order, so each begins with the settings and the
// sign-in state the earlier ones left. A case that changes something later ones rely on needs a
// partner that changes it back, as the sign-out has in the sign-in after it.
TEST_F(MenuE2ETest, EveryEntryOfEverySubMenuDoesWhatItSays) {
  Game game(dir_.path(), "en", Options());
  ToPlay(game);
  game.CloseBanners();

  using Check = std::function<void(Game&)>;
  // Expects exactly these sub-menus to be open, so it also shows that the one before was closed;
  // subMenus({}) stands for none. The list is captured by value because the check runs long after
  // the argument is gone.
  auto subMenus = [](std::vector<std::string> open) {
    return [open](Game& game) { EXPECT_EQ(Menu(game)["sub_menus"], json(open)); };
  };
  // A missing popup ends only this check, not the test: the ASSERT returns from the lambda, and
  // the loop still closes everything before the next case.
  auto normalTitled = [](std::string title) {
    return [title](Game& game) {
      ASSERT_TRUE(game.Active(kNormal));
      EXPECT_EQ(game.Text(kNormal + "/Title"), title);
    };
  };
  auto noticeSays = [](std::string text) {
    return [text](Game& game) {
      EXPECT_TRUE(game.Active(kNotice));
      EXPECT_EQ(game.Text(kNotice + "/Text"), text);
    };
  };
  // The counters are read once, before the first case. The records cases expect them to be exactly
  // one higher, so another case that opens the same page earlier would break them.
  const json before = Menu(game);
  struct Case {
    const char* action;             // group / sub value
    std::vector<std::string> taps;  // from the open menu
    Check check;
  } cases[] = {
      {"History / None", {kPanel + "History"}, subMenus({"history"})},
      {"History / Achievement",
       {kPanel + "History", Sub("History", "Achievement")},
       [&](Game& g) {
         EXPECT_EQ(Menu(g)["achievement_board_shows"], before["achievement_board_shows"].get<int>() + 1);
       }},
      {"History / Ranking",
       {kPanel + "History", Sub("History", "Ranking")},
       [&](Game& g) { EXPECT_EQ(Menu(g)["leaderboard_shows"], before["leaderboard_shows"].get<int>() + 1); }},
      {"History / Close", {kPanel + "History", Sub("History", "Close")}, subMenus({})},
      {"Status / None", {kPanel + "Status"}, subMenus({"status"})},
      {"Status / PhoneInfo", {kPanel + "Status", Sub("Status", "BoardInfo")}, subMenus({"board_info"})},
      {"Status / Close_BoardInfo",
       {kPanel + "Status", Sub("Status", "BoardInfo"), "PopupCanvas/BoardInfoPopup/Close"},
       subMenus({})},
      {"Status / DevelopInfo",
       {kPanel + "Status", Sub("Status", "DevelopInfo")},
       [](Game& g) {
         // The entry is called DevelopInfo, but the sub-menu it opens reports itself as
         // develop_history, and it replaces the status menu in the list.
         EXPECT_EQ(Menu(g)["sub_menus"], json({"develop_history"}));
         EXPECT_EQ(ShownRows(g, Sub("DevelopHistory", "List"), "MenuTextRow"), 9);
         EXPECT_EQ(g.Text(Sub("DevelopHistory", "List/Viewport/Content/MenuTextRow/Title")), "Play time (this run)");
       }},
      {"Status / Close_DevelopHistory",
       {kPanel + "Status", Sub("Status", "DevelopInfo"), Sub("DevelopHistory", "Close")},
       subMenus({})},
      {"Status / Close", {kPanel + "Status", Sub("Status", "Close")}, subMenus({})},
      {"Setting / None", {kPanel + "Setting"}, subMenus({"setting"})},
      {"Setting / Language (the list)", {kPanel + "Setting", Sub("Setting", "Language/Open")}, subMenus({"language"})},
      {"Setting / Language_Japan",
       {kPanel + "Setting", Sub("Setting", "Language/Open"), Sub("Language", "japanese")},
       [](Game& g) {
         // The languages are numbered 0 for Korean, 1 for English and 2 for Japanese, and the
         // saved setting and the menu's own report must agree on the number.
         EXPECT_EQ(g.State()["settings"]["selected_language_"], 2);
         EXPECT_EQ(Menu(g)["language"], 2);
         EXPECT_EQ(g.Text(kNormal + "/Title"), "言語設定");
         EXPECT_EQ(g.Text(kPanel + "Setting/Text"), "設定") << "the menu's own words change at once";
       }},
      {"Setting / Language_Korea",
       {kPanel + "Setting", Sub("Setting", "Language/Open"), Sub("Language", "korean")},
       [](Game& g) {
         EXPECT_EQ(g.State()["settings"]["selected_language_"], 0);
         EXPECT_EQ(g.Text(kPanel + "Setting/Text"), "설정");
       }},
      {"Setting / Language_English",
       {kPanel + "Setting", Sub("Setting", "Language/Open"), Sub("Language", "english")},
       [](Game& g) {
         // English comes last of the three on purpose: later cases compare English texts such as
         // "Save Game" and "Rate Zorvik" and would fail in another language.
         EXPECT_EQ(g.State()["settings"]["selected_language_"], 1);
         EXPECT_EQ(g.Text(kNormal + "/Title"), "Language");
         EXPECT_EQ(g.Text(kPanel + "Setting/Text"), "Settings");
       }},
      {"Setting / Close_Lang",
       {kPanel + "Setting", Sub("Setting", "Language/Open"), Sub("Language", "Close")},
       subMenus({})},
      {"Setting / Qulity_Option", {kPanel + "Setting", Sub("Setting", "Quality/Open")}, subMenus({"quality"})},
      {"Setting / Qulity_Hi",
       {kPanel + "Setting", Sub("Setting", "Quality/Open"), Sub("Quality", "High")},
       [](Game& g) {
         // The key is spelled this way in the saved settings, so a corrected spelling here would
         // no longer find the value.
         EXPECT_EQ(g.State()["settings"]["qulity_high_"], true);
         EXPECT_EQ(Menu(g)["quality"], "High");
       }},
      {"Setting / Qulity_Low",
       {kPanel + "Setting", Sub("Setting", "Quality/Open"), Sub("Quality", "Low")},
       [](Game& g) {
         EXPECT_EQ(g.State()["settings"]["qulity_high_"], false);
         EXPECT_EQ(Menu(g)["quality"], "Low");
       }},
      {"Setting / Close_Qulity",
       {kPanel + "Setting", Sub("Setting", "Quality/Open"), Sub("Quality", "Close")},
       subMenus({})},
      {"Setting / sound off",
       {kPanel + "Setting", Sub("Setting", "Sound/On")},
       [](Game& g) {
         // The setting is a number, 0 for off and 100 for on. The button that shows names the
         // present state, so the tap went to Sound/On, and now Sound/Off stands in its place for
         // the next case to tap.
         EXPECT_EQ(g.State()["settings"]["play_sound_"], 0);
         EXPECT_TRUE(g.Active(Sub("Setting", "Sound/Off")));
         EXPECT_FALSE(g.Active(Sub("Setting", "Sound/On")));
       }},
      {"Setting / sound on again",
       {kPanel + "Setting", Sub("Setting", "Sound/Off")},
       [](Game& g) { EXPECT_EQ(g.State()["settings"]["play_sound_"], 100); }},
      {"Setting / notifications off",
       {kPanel + "Setting", Sub("Setting", "Notice/On")},
       [](Game& g) {
         // No later case turns the notifications on again; they stay off for the rest of this
         // test.
         EXPECT_EQ(g.State()["settings"]["active_notication_"], false);
         EXPECT_TRUE(g.Active(Sub("Setting", "Notice/Off")));
       }},
      {"Setting / Close", {kPanel + "Setting", Sub("Setting", "Close")}, subMenus({})},
      {"Etc / None", {kPanel + "Etc"}, subMenus({"etc"})},
      {"Etc / Login while signed in: signs out",
       {kPanel + "Etc", Sub("Etc", "Login")},
       [](Game& g) {
         g.Advance(0.2);
         EXPECT_FALSE(Menu(g)["signed_in"].get<bool>());
         // The caption names what the next tap would do, not the present state: "Sign In" while
         // signed out.
         EXPECT_EQ(g.Text(Sub("Etc", "Login/Text")), "Sign In") << "the caption follows";
       }},
      {"Etc / Login while signed out: signs in to the embedded service",
       {kPanel + "Etc", Sub("Etc", "Login")},
       [](Game& g) {
         // The service answers on a later frame, so the sign-in is waited for; the short step
         // after it gives the caption time to follow.
         EXPECT_TRUE(AnswerCame(g, [](const json& s) { return s["account"]["signed_in"].get<bool>(); }));
         g.Advance(0.1);
         EXPECT_EQ(g.State()["account"]["service"], "embedded");
         EXPECT_EQ(g.Text(Sub("Etc", "Login/Text")), "Sign Out") << "the caption follows";
       }},
      {"Etc / Save", {kPanel + "Etc", Sub("Etc", "Save")}, normalTitled("Save Game")},
      {"Etc / Save, no",
       {kPanel + "Etc", Sub("Etc", "Save"), kNormal + "/No"},
       [](Game& g) { EXPECT_FALSE(g.Active(kNotice)); }},
      {"Etc / Save, yes: both texts go to the cloud",
       {kPanel + "Etc", Sub("Etc", "Save"), kNormal + "/Yes"},
       [](Game& g) {
         // The saving flag is down both after a success and after a failure, so the next line asks
         // which of the two it was.
         EXPECT_TRUE(AnswerCame(g, [](const json& s) { return !s["account"]["cloud_saving"].get<bool>(); }));
         EXPECT_FALSE(g.State()["account"]["cloud_save_failed"].get<bool>());
         EXPECT_TRUE(g.Active(kNotice));
         EXPECT_EQ(g.Text(kNotice + "/Text"), "Your game has been saved.");
         g.Advance(3.5);  // the notice goes, so that the next case's is its own
       }},
      {"Etc / Save, yes while signed out: signs in first, then saves",
       {kPanel + "Etc", Sub("Etc", "Login"), Sub("Etc", "Save"), kNormal + "/Yes"},
       [](Game& g) {
         // The first tap on Login signs out, so the answer Yes has two steps to start. Waiting for
         // the end of the saving alone could be satisfied before the sign-in is through, so both
         // conditions must hold in the same state.
         EXPECT_TRUE(AnswerCame(g, [](const json& s) {
           return s["account"]["signed_in"].get<bool>() && !s["account"]["cloud_saving"].get<bool>();
         }));
         EXPECT_FALSE(g.State()["account"]["cloud_save_failed"].get<bool>());
         EXPECT_TRUE(g.Active(kNotice));
         EXPECT_EQ(g.Text(kNotice + "/Text"), "Your game has been saved.");
       }},
      {"Etc / Load", {kPanel + "Etc", Sub("Etc", "Load")}, normalTitled("Load Game")},
      {"Etc / Load, yes: the game loads again",
       {kPanel + "Etc", Sub("Etc", "Load"), kNormal + "/Yes"},
       [](Game& g) {
         // Read after the tap on Yes. The comparison below allows more gold than this, since play
         // may add to it, but never less.
         const int64_t gold = g.State()["progress"]["gold_"].get<int64_t>();
         g.Advance(0.1);
         // Together with the wait inside TapOn, about half a second has passed since the answer;
         // the loading must still be going on then, or this check would miss it.
         EXPECT_NE(g.FlowState(), "InGame_Game") << "the board was left for the loading";
         EXPECT_TRUE(AnswerCame(g, [](const json& s) { return s["game_state"] == "InGame_Game"; }));
         EXPECT_TRUE(g.State()["account"]["signed_in"].get<bool>());
         EXPECT_GE(g.State()["progress"]["gold_"].get<int64_t>(), gold) << "the same account's progress";
         // The board has been entered anew, and the banners that come in as play begins would lie
         // in the way of the next case's taps.
         g.CloseBanners();
       }},
      {"Etc / Review", {kPanel + "Etc", Sub("Etc", "Review")}, normalTitled("Rate Zorvik")},
      {"Etc / Review, the page",
       {kPanel + "Etc", Sub("Etc", "Review"), kNormal + "/Yes"},
       [this](Game& g) {
         // The opener is a process of its own and finishes when it likes. Because its record is
         // renamed into place, the file is complete as soon as it exists.
         for (int step = 0; step < 600 && !fs::exists(opened_); ++step) g.Advance(0.05);
         // The first line is the number of arguments the script got, the second the first
         // argument. A count of 1 with the whole address shows that it was not split at the ? or
         // the &.
         std::ifstream file(opened_);
         std::string count, url;
         std::getline(file, count);
         std::getline(file, url);
         EXPECT_EQ(count, "1") << "the address is one argument";
         EXPECT_EQ(url, "https://zorvik.example/review?x=1&y=2");
       }},
      {"Etc / Help",
       {kPanel + "Etc", Sub("Etc", "Help")},
       [](Game& g) {
         EXPECT_EQ(Menu(g)["sub_menus"], json({"help"}));
         EXPECT_EQ(ShownRows(g, Sub("Help", "List"), "MenuHelpRow"), 10);
       }},
      {"Etc / Close_Help", {kPanel + "Etc", Sub("Etc", "Help"), Sub("Help", "Close")}, subMenus({})},
      {"Etc / Coupon", {kPanel + "Etc", Sub("Etc", "Coupon")}, subMenus({"coupon"})},
      {"Etc / Close_Coupon", {kPanel + "Etc", Sub("Etc", "Coupon"), Sub("Coupon", "Close")}, subMenus({})},
      {"Etc / Use_Coupon with nothing typed",
       {kPanel + "Etc", Sub("Etc", "Coupon"), Sub("Coupon", "Entry/Use")},
       normalTitled("Invalid Coupon")},
      {"Etc / Close", {kPanel + "Etc", Sub("Etc", "Close")}, subMenus({})},
      {"Reassemble", {kPanel + "Reassemble"}, [](Game& g) { EXPECT_TRUE(g.Active("PopupCanvas/ReassemblePopup")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    TapOn(game, kHandle);
    // With the menu closed, every tap of the case would miss, so the test stops here.
    ASSERT_TRUE(Menu(game)["opened"].get<bool>());
    for (const std::string& tap : c.taps) TapOn(game, tap);
    c.check(game);
    ASSERT_NO_FATAL_FAILURE(CloseEverything(game));
  }

  // Without network, a save and a load say so and change nothing.
  game.Ok({{"cmd", "network"}, {"reachable", false}});
  for (auto [entry, text] : {std::pair{"Save", "No network connection. Connect to the internet to save."},
                             std::pair{"Load", "No network connection. Connect to the internet to load."}}) {
    SCOPED_TRACE(entry);
    TapOn(game, kHandle);
    TapOn(game, kPanel + "Etc");
    TapOn(game, Sub("Etc", entry));
    TapOn(game, kNormal + "/Yes");
    noticeSays(text)(game);
    // For Load this is the real point: the board must not be left when there is nothing to load
    // from.
    EXPECT_EQ(game.FlowState(), "InGame_Game");
    ASSERT_NO_FATAL_FAILURE(CloseEverything(game));
  }
}

// No games service answers (nothing listens at its address): the menu's save
// and load ask for a sign-in, it fails, and they say so; nothing reloads; the
// records' pages stay shut.
TEST_F(MenuE2ETest, WithTheGamesServiceDownTheMenusSaveAndLoadSaySoAndChangeNothing) {
  Game::Options options = Options();
  options.settings["games_service_url"] = "http://127.0.0.1:9";
  // Keeps the failing sign-ins short; the wait of 3 seconds for the records' pages below is chosen
  // to be longer than this, so raise both together.
  options.settings["games_service_timeout_seconds"] = 2;
  Game game(dir_.path(), "en", options);
  game.Advance(3.4);
  // The story's pages are tapped only while the story shows, at most three of them; then the board
  // is waited for.
  for (int page = 0; page < 3 && game.FlowState() == "Intro_Prolog"; ++page) game.Tap("Canvas/Intro/Prolog/Next");
  ASSERT_TRUE(AnswerCame(game, [](const json& s) { return s["game_state"] == "InGame_Game"; }));
  game.TakeFirstGift();
  game.CloseTutorial();
  game.CloseBanners();
  // The premise of the test: with a sign-in in place, the failures below would prove nothing.
  ASSERT_FALSE(game.State()["account"]["signed_in"].get<bool>());
  for (auto [entry, text] : {std::pair{"Save", "Saving failed. Please try again later."},
                             std::pair{"Load", "Couldn't load your saved game. Please try again later."}}) {
    SCOPED_TRACE(entry);
    TapOn(game, kHandle);
    TapOn(game, kPanel + "Etc");
    TapOn(game, Sub("Etc", entry));
    TapOn(game, kNormal + "/Yes");
    // The condition ignores the state it is given and asks for the notice's text itself. The two
    // texts differ, so a notice left from Save can't pass for the one of Load.
    EXPECT_TRUE(AnswerCame(game, [&](const json&) { return game.Text(kNotice + "/Text") == text; }));
    EXPECT_EQ(game.FlowState(), "InGame_Game");
    EXPECT_FALSE(game.State()["account"]["signed_in"].get<bool>());
    ASSERT_NO_FATAL_FAILURE(CloseEverything(game));
  }
  // The records' pages sign in first; refused, no page opens.
  for (const char* entry : {"Achievement", "Ranking"}) {
    SCOPED_TRACE(entry);
    TapOn(game, kHandle);
    TapOn(game, kPanel + "History");
    TapOn(game, Sub("History", entry));
    game.Advance(3);  // past the service's timeout
    EXPECT_FALSE(game.State()["account"]["signed_in"].get<bool>());
    // That a page stays shut can't be waited for, so the time in which it could have opened is let
    // pass first.
    EXPECT_FALSE(game.Active("PopupCanvas/ServiceBoardPopup"));
    ASSERT_NO_FATAL_FAILURE(CloseEverything(game));
  }
}

TEST_F(MenuE2ETest, TheHandleOpensByASwipeOrATapAndTheBackKeyClosesTopFirst) {
  Game game(dir_.path(), "en", Options());
  ToPlay(game);
  game.CloseBanners();
  struct Case {
    const char* name;
    double dx;
    bool opens;
  } swipes[] = {{"a swipe right", 40, true}, {"ten units count as a tap", 10, true}, {"a swipe left", -60, false}};
  for (const Case& c : swipes) {
    SCOPED_TRACE(c.name);
    // Each round needs a closed menu to begin with: the rounds that open it close it again, and
    // the swipe to the left never opens it. A movement of 10 still opens the menu because it
    // counts as a tap.
    game.Ok({{"cmd", "drag"}, {"path", kHandle}, {"dx", c.dx}});
    game.Advance(0.4);
    EXPECT_EQ(Menu(game)["opened"], c.opens);
    // The menu's own flag and the panel in the tree are checked side by side, so the two can't
    // drift apart unnoticed.
    EXPECT_EQ(game.Active("Canvas/UI/IngameUI/MenuPanel"), c.opens);
    if (c.opens) {
      // The open panel closes with a swipe to the left.
      game.Ok({{"cmd", "drag"}, {"path", "Canvas/UI/IngameUI/MenuPanel/Title"}, {"dx", -80}});
      game.Advance(0.4);
      EXPECT_FALSE(Menu(game)["opened"].get<bool>());
      EXPECT_FALSE(game.Active("Canvas/UI/IngameUI/MenuPanel"));
    }
  }

  // The back key: the sub-menu first, then the menu, then the normal popup
  // under them, then the exit question.
  game.Tap(kHud + "Boosters/BoosterSignal");
  game.Advance(0.4);
  ASSERT_TRUE(game.Active(kNormal));
  // A plain Tap and not TapOn, because here the tap is meant to land on something else.
  EXPECT_NE(game.Tap(kHandle)["hit"], kHandle) << "the offer's dim keeps the handle from a finger";
  EXPECT_FALSE(Menu(game)["opened"].get<bool>());
  // Closes the offer, since the handle can't be reached while it is open.
  game.Back();
  game.Advance(0.4);
  TapOn(game, kHandle);
  TapOn(game, kPanel + "Setting");
  TapOn(game, Sub("Setting", "Language/Open"));
  EXPECT_EQ(Menu(game)["sub_menus"], json({"language"})) << "the settings closed as the list opened";
  game.Back();
  game.Advance(0.1);
  // One press takes away one layer: the list is gone, and the menu under it is still open.
  EXPECT_EQ(Menu(game)["sub_menus"], json::array());
  EXPECT_TRUE(Menu(game)["opened"].get<bool>());
  game.Back();
  game.Advance(0.4);
  EXPECT_FALSE(Menu(game)["opened"].get<bool>());
  EXPECT_FALSE(game.Active("Canvas/UI/IngameUI/MenuPanel"));
  game.Back();
  game.Advance(0.4);
  // With nothing left to close, the back key asks whether to quit.
  EXPECT_EQ(game.Text(kNormal + "/Title"), "Quit Game");
}

TEST_F(MenuE2ETest, ACouponPaysOnceEvenAfterARestart) {
  // Goes the whole way from the board, so the caller has to close everything before using it
  // again.
  auto use = [](Game& game, const std::string& code) {
    TapOn(game, kHandle);
    TapOn(game, kPanel + "Etc");
    TapOn(game, Sub("Etc", "Coupon"));
    game.Ok({{"cmd", "type"}, {"path", Sub("Coupon", "Entry/Code")}, {"text", code}});
    TapOn(game, Sub("Coupon", "Entry/Use"));
  };
  int64_t gems = 0;
  {
    // The block ends the first game before the second one starts on the same directory.
    Game game(dir_.path(), "en", Options());
    ToPlay(game);
    game.CloseBanners();
    gems = game.State()["board"]["gem"];
    use(game, "zorvik2025gems1");
    EXPECT_EQ(game.Text(kNormal + "/Title"), "Invalid Coupon") << "the case counts";
    EXPECT_EQ(game.Text(Sub("Coupon", "Entry/Code/Text")), "zorvik2025gems1") << "a refused code stays";
    CloseEverything(game);
    use(game, kCoupon);
    EXPECT_EQ(game.Text(kNormal + "/Title"), "Coupon Redeemed");
    EXPECT_EQ(game.Text(kNormal + "/Content"), "You received 3,000 gems!");
    EXPECT_EQ(game.State()["board"]["gem"], gems + 3000);
    EXPECT_EQ(game.Text(Sub("Coupon", "Entry/Code/Text")), "") << "a used code is cleared";
    // Read straight after the tap, with no play in between that could have brought a regular save.
    EXPECT_EQ(game.State()["progress"]["coupon_flag_"], 1) << "saved at once";
    CloseEverything(game);
    EXPECT_EQ(game.Finish(), 0);
  }
  Game game(dir_.path(), "en", Options());
  ToPlay(game, false);
  game.CloseBanners();
  use(game, kCoupon);
  EXPECT_EQ(game.Text(kNormal + "/Title"), "Coupon Already Used");
  EXPECT_EQ(game.Text(kNormal + "/Content"), "You have already used this coupon.");
  // Exactly one payment: the 3,000 gems of the first run were saved, and the second try added
  // nothing.
  EXPECT_EQ(game.State()["board"]["gem"], gems + 3000);
}

// The menu's records: the achievements page in the language the menu chose,
// by taps alone, and the ranking page with its five boards.
TEST_F(MenuE2ETest, TheRecordsShowTheAchievementsInTheChosenLanguageAndTheFiveBoards) {
  Game game(dir_.path(), "en", Options());
  ToPlay(game);
  game.CloseBanners();
  auto open = [](Game& game, const std::string& entry, const std::string& list) {
    TapOn(game, kHandle);
    TapOn(game, kPanel + "History");
    TapOn(game, Sub("History", entry));
    // Waits for rows and not just for the page. The achievements' rows have a Name and the
    // leaderboards' a Heading, so one condition serves both lists.
    EXPECT_TRUE(AnswerCame(game, [&](const json&) {
      return !ShownTexts(game, kPage + "/" + list, "Name").empty() ||
             !ShownTexts(game, kPage + "/" + list, "Heading").empty();
    }));
  };
  // English stands last, so that the ranking page after the loop can be compared with English
  // texts.
  const struct {
    const char* language;  // the language list's toggle
    const char* title;
    const char* first;   // the table's first achievement
    const char* repair;  // one further down
  } languages[] = {
      {"korean", "업적", "첫 부팅", "수리의 달인"},
      {"japanese", "実績", "はじめての起動", "修理の達人"},
      {"english", "Achievements", "First Boot", "Repair Shop"},
  };
  for (const auto& l : languages) {
    SCOPED_TRACE(l.language);
    TapOn(game, kHandle);
    TapOn(game, kPanel + "Setting");
    TapOn(game, Sub("Setting", "Language/Open"));
    TapOn(game, Sub("Language", l.language));
    ASSERT_NO_FATAL_FAILURE(CloseEverything(game));
    open(game, "Achievement", "Achievements");
    EXPECT_EQ(game.Text(kPage + "/Title"), l.title);
    const std::vector<std::string> names = ShownTexts(game, kPage + "/Achievements", "Name");
    ASSERT_EQ(names.size(), 14u) << "every achievement of the table";
    EXPECT_EQ(names.front(), l.first);
    EXPECT_NE(std::find(names.begin(), names.end(), l.repair), names.end());
    EXPECT_EQ(std::count(names.begin(), names.end(), "???"), 3) << "the hidden ones, none complete yet";
    ASSERT_NO_FATAL_FAILURE(CloseEverything(game));
  }

  open(game, "Ranking", "Leaderboards");
  EXPECT_EQ(game.Text(kPage + "/Title"), "Leaderboards");
  // The whole list is compared, so the order of the boards counts as well as their names.
  EXPECT_EQ(ShownTexts(game, kPage + "/Leaderboards", "Heading"),
            (std::vector<std::string>{"Total TP", "Play time", "Boosters used", "Battery boosts", "Repairs"}));
  // The back key takes the page on top first, then the sub-menu under it.
  game.Back();
  game.Advance(0.4);
  EXPECT_FALSE(game.Active(kPage));
  EXPECT_TRUE(game.Active("PopupCanvas/SubMenuHistory"));
  game.Back();
  game.Advance(0.4);
  EXPECT_FALSE(game.Active("PopupCanvas/SubMenuHistory"));
  EXPECT_TRUE(Menu(game)["opened"].get<bool>());
  ASSERT_NO_FATAL_FAILURE(CloseEverything(game));
}

// Each records page: without network the notice and no page; signed out, a
// sign-in first and then the page.
TEST_F(MenuE2ETest, TheRecordsPagesNeedTheNetworkAndSignInFirst) {
  Game game(dir_.path(), "en", Options());
  ToPlay(game);
  game.CloseBanners();
  for (const char* entry : {"Achievement", "Ranking"}) {
    SCOPED_TRACE(entry);
    game.Ok({{"cmd", "network"}, {"reachable", false}});
    TapOn(game, kHandle);
    TapOn(game, kPanel + "History");
    TapOn(game, Sub("History", entry));
    EXPECT_TRUE(game.Active(kNotice));
    EXPECT_EQ(game.Text(kNotice + "/Text"), "No network connection.");
    EXPECT_FALSE(game.Active(kPage));
    // Must come before the sign-in below, which needs the service.
    game.Ok({{"cmd", "network"}, {"reachable", true}});
    game.Advance(3.5);  // the notice goes
    ASSERT_NO_FATAL_FAILURE(CloseEverything(game));

    TapOn(game, kHandle);
    TapOn(game, kPanel + "Etc");
    // This button signs in or out depending on the present state, and here it has to sign out. In
    // the first round the game is signed in from the start of play, in the second from the sign-in
    // that opened the first page.
    TapOn(game, Sub("Etc", "Login"));
    game.Advance(0.2);
    // If the game were still signed in, the page would open without the sign-in this part is
    // about.
    ASSERT_FALSE(game.State()["account"]["signed_in"].get<bool>());
    ASSERT_NO_FATAL_FAILURE(CloseEverything(game));
    TapOn(game, kHandle);
    TapOn(game, kPanel + "History");
    TapOn(game, Sub("History", entry));
    EXPECT_TRUE(AnswerCame(game, [&](const json& s) { return s["account"]["signed_in"].get<bool>(); }));
    // Waited for separately, since the page may come some frames after the sign-in.
    EXPECT_TRUE(AnswerCame(game, [&](const json&) { return game.Active(kPage); })) << "opened once signed in";
    ASSERT_NO_FATAL_FAILURE(CloseEverything(game));
  }
}

}  // namespace
