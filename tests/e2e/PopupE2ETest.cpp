// The popups in the real binary, opened through the development gallery
// (ZORVIK_DEV_POPUPS=1) and answered by taps through the driver: the buttons
// are wired to their answers, every popup can be left, and the back key
// closes stacked popups in turn before it asks to quit.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "services/AdvertManager.h"
#include "tests/e2e/ChildProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Wraps one run of the game as a child process and speaks JSON to it, one line per request and one
// per answer. The other helpers go through Ok, which turns a refused or unanswered request into a
// test failure. Play has to come before Open, since it brings a fresh data directory past the
// title and story, and Finish comes last, because it closes the pipe the requests use. The fixture
// gives each test its own directory for the settings, the saved data and the child's error output.
class PopupGame {
 public:
  explicit PopupGame(const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path config = dir / "settings.json";
    // A release phone whose viewer watches every video to its end.
    std::ofstream(config) << R"({"development_build": "no", "ad_viewer": "watched", "ad_countdown_seconds": 3})";
    // The settings stream above is a temporary, closed at the end of its statement, so the file is
    // complete before the child is started with it.
    child_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{ZORVIK_BINARY, "--headless", "--driver", "--seed", "3", "--lang", "en", "--data-dir",
                                 (dir / "data").string(), "--config", config.string()},
        std::vector<std::string>{"ZORVIK_DEV_POPUPS=1", "XDG_DATA_HOME=" + (dir / "share").string(),
                                 "ASAN_OPTIONS=detect_leaks=1"},
        (dir / "stderr.txt").string());
    EXPECT_TRUE(child_->Started());
  }

  json Ok(const json& request) {
    // Starts as a refusal, so a failed Send or a missing line fails the check below with the
    // request in its message. The check isn't fatal: callers get this answer back, and its absent
    // "nodes" reads as null, which Active takes as false and Text as empty.
    json answer = json{{"ok", false}};
    if (child_->Send(request.dump()))
      if (auto line = child_->ReadLine()) answer = json::parse(*line, nullptr, false);
    EXPECT_EQ(answer.value("ok", false), true) << request.dump() << " -> " << answer.dump();
    return answer;
  }
  void Advance(double seconds) { Ok({{"cmd", "advance"}, {"seconds", seconds}}); }
  json Tap(const std::string& path) { return Ok({{"cmd", "tap"}, {"path", path}}); }
  void Back() {
    Ok({{"cmd", "key"}, {"name", "back"}});
    // Callers look at the popups straight after Back, so the key gets a moment of game time to
    // take effect.
    Advance(0.1);
  }
  void Open(const std::string& popup) {
    Ok({{"cmd", "type"}, {"path", "PopupCanvas/DevPopups"}, {"text", popup}});
    Advance(1.1);
  }
  bool Active(const std::string& path) {
    json answer = Ok({{"cmd", "tree"}, {"path", path}});
    // A path that isn't in the tree gives false too, just like an inactive node. A false result
    // therefore means little unless the same path was seen active before, as the tests below do.
    return !answer["nodes"].empty() && answer["nodes"][0]["active"].get<bool>();
  }
  std::string Text(const std::string& path) {
    json answer = Ok({{"cmd", "tree"}, {"path", path}});
    return answer["nodes"].empty() || !answer["nodes"][0]["text"].is_string()
               ? ""
               : answer["nodes"][0]["text"].get<std::string>();
  }
  std::vector<std::string> LogLines(const std::string& prefix) {
    std::vector<std::string> out;
    // Held in a named variable on purpose: looping over Ok(...)["lines"] directly would refer into
    // a temporary already destroyed before C++23.
    const json log = Ok({{"cmd", "log"}});
    for (auto& line : log["lines"])
      if (line["text"].get<std::string>().starts_with(prefix)) out.push_back(line["text"]);
    return out;
  }
  // Past the title and the first start's story, into play.
  void Play() {
    // The waits are fixed, not polled: 3.2 + 3 * 2.2 + 8 = 17.8 s of game time. The state check at
    // the end tells when that was too short.
    Advance(3.2);
    for (int page = 0; page < 3; ++page) {
      Tap("Canvas/Intro/Prolog/Next");
      Advance(2.2);
    }
    Advance(8);
    EXPECT_EQ(Ok({{"cmd", "state"}})["game_state"], "InGame_Game");
  }
  int Finish() {
    child_->CloseInput();
    // No exit status becomes -1, which can't pass for the expected 0. With detect_leaks=1 in the
    // environment, a build with AddressSanitizer also ends non-zero on a leak, so this checks for
    // leaks as well.
    return child_->Wait().value_or(-1);
  }

 private:
  std::unique_ptr<ChildProcess> child_;
};

class PopupE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so tests run side by side don't share files. A failed run
    // leaves its directory, stderr.txt included, for reading; the next run clears it here.
    dir_ = fs::path(ZORVIK_HELPER_DIR) /
           ("popup_e2e_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(PopupE2ETest, TappedButtonsGiveTheirAnswers) {
  PopupGame game(dir_);
  game.Play();
  struct Case {
    const char* popup;
    const char* button;
    const char* heard;
  };
  const Case cases[] = {
      {"normal:1", "PopupCanvas/NormalPopup/No", "gallery: normal:1 answered false"},
      {"normal:6", "PopupCanvas/NormalPopup/YesBlue", "gallery: normal:6 answered true"},
      {"warning", "PopupCanvas/WarningPopup/Ad", "gallery: warning ad"},
      {"reward", "PopupCanvas/RewardPopup/Normal", "gallery: reward answered false"},
      // An advertisement plays for a few seconds, then pays.
      {"reward", "PopupCanvas/RewardPopup/Ad", "gallery: reward answered true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popup + std::string(" ") + c.button);
    // Counted before the popup opens, so that exactly one new line is asked for below: a button
    // that answers nobody leaves the count at before, one that answers twice makes it before + 2.
    const std::size_t before = game.LogLines("gallery:").size();
    game.Open(c.popup);
    // The hit has to be the button itself, so a tap that landed on something else fails here and
    // not only through a missing answer.
    EXPECT_EQ(game.Tap(c.button)["hit"], c.button);
    // Longer than the 3 s countdown in the settings, so the advertisement's answer is in by then.
    game.Advance(4);
    std::vector<std::string> heard = game.LogLines("gallery:");
    // Fatal, because back() on an empty list is undefined.
    ASSERT_EQ(heard.size(), before + 1);
    EXPECT_EQ(heard.back(), c.heard);
  }
  EXPECT_EQ(game.Finish(), 0);
}

// Every popup of the gallery can be left: by its own way out (a close cross
// on every one that offers something for gems or an advertisement), and by
// the back key, which closes it without asking to quit.
TEST_F(PopupE2ETest, EveryPopupClosesByItsCloseButtonAndByTheBackKey) {
  PopupGame game(dir_);
  game.Play();
  struct Case {
    const char* popup;
    const char* panel;
    const char* close;            // under the panel
    const char* under = nullptr;  // a popup below it, which stays open
  };
  const Case cases[] = {
      {"normal:0", "NormalPopup", "Ok"},
      {"normal:1", "NormalPopup", "No"},
      {"normal:2", "NormalPopup", "Close"},
      {"normal:3", "NormalPopup", "Close"},
      {"normal:4", "NormalPopup", "NoBlue"},
      {"normal:5", "NormalPopup", "No"},
      {"normal:6", "NormalPopup", "Close"},
      {"exit", "NormalPopup", "NoBlue"},
      {"gemshop", "NormalPopup", "Ok"},
      {"warning", "WarningPopup", "Close"},
      {"warning:8", "WarningPopup", "Close"},
      {"warning-clear", "WarningPopup", "Close"},
      {"reward", "RewardPopup", "Close"},
      {"reward-plain", "RewardPopup", "Close"},
      {"reassemble", "ReassemblePopup", "Close"},
      {"board-info", "BoardInfoPopup", "Close", "BoardPopup"},
      {"board", "BoardPopup", "Close"},
      {"battery", "BatteryInfoPopup", "Close"},
      {"module", "ModuleInfoPopup", "Close"},
      {"module-empty", "ModuleInfoPopup", "Close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popup);
    const std::string panel = std::string("PopupCanvas/") + c.panel;
    game.Open(c.popup);
    // Without this, a popup that never opened would pass the closed check below.
    ASSERT_TRUE(game.Active(panel));
    const std::string close = panel + "/" + c.close;
    EXPECT_EQ(game.Tap(close)["hit"], close);
    game.Advance(1);
    EXPECT_FALSE(game.Active(panel)) << "closed by " << c.close;
    if (c.under) {
      EXPECT_TRUE(game.Active(std::string("PopupCanvas/") + c.under)) << "only the top one closed";
    }

    // Opened a second time for the back key, which also shows that closing by the button left the
    // popup able to open again.
    game.Open(c.popup);
    ASSERT_TRUE(game.Active(panel));
    game.Back();
    game.Advance(1);
    EXPECT_FALSE(game.Active(panel)) << "closed by the back key";
    if (c.under) {
      EXPECT_TRUE(game.Active(std::string("PopupCanvas/") + c.under)) << "only the top one closed";
    }
    // The question about quitting uses NormalPopup as well. For rows whose own panel is another
    // one, this is what catches a back key that closed the popup and asked too.
    EXPECT_FALSE(game.Active("PopupCanvas/NormalPopup")) << "and it did not ask to quit";
  }
  EXPECT_EQ(game.Finish(), 0);
}

TEST_F(PopupE2ETest, TheBackKeyClosesStackedPopupsThenAsksToQuit) {
  PopupGame game(dir_);
  game.Play();
  // Opened from the bottom up, so the back key has to take them in reverse: normal:1, warning,
  // reward. After each of the first two, the next one down is checked to be still open.
  game.Open("reward");
  game.Open("warning");
  game.Open("normal:1");
  game.Back();
  EXPECT_FALSE(game.Active("PopupCanvas/NormalPopup"));
  EXPECT_TRUE(game.Active("PopupCanvas/WarningPopup"));
  game.Back();
  EXPECT_FALSE(game.Active("PopupCanvas/WarningPopup"));
  EXPECT_TRUE(game.Active("PopupCanvas/RewardPopup"));
  game.Back();
  game.Advance(1);
  EXPECT_FALSE(game.Active("PopupCanvas/RewardPopup"));
  EXPECT_TRUE(game.LogLines("gallery:").empty()) << "closing answers nobody";
  game.Back();
  EXPECT_TRUE(game.Active("PopupCanvas/NormalPopup"));
  // The panel alone proves little, as normal:1 used the same one; the title tells the quit
  // question apart.
  EXPECT_EQ(game.Text("PopupCanvas/NormalPopup/Title"), "Quit Game");
  // The question is left unanswered: the run ends through its closed input.
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
