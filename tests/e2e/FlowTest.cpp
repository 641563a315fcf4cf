// The screen flow through the real binary and its driver: a fresh data
// directory, a time source that refuses connections, simulated time.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "tests/e2e/GameProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The table's texts of one language ("english_", "japan_"), line breaks as shown.
std::map<std::string, std::string> Texts(const std::string& column) {
  std::ifstream file(fs::path(ZORVIK_SOURCE_DIR) / "resources/Data/LocalizationData.json");
  json table = json::parse(file);
  std::map<std::string, std::string> texts;
  for (auto& item : table["items_"]) {
    // A column the table lacks yields null here, and get<std::string> throws on it, so a wrong
    // language prefix stops the test instead of giving blank texts.
    std::string text = item[column].get<std::string>();
    // The table spells a line break as two characters, a backslash and an n, and both give way to
    // one real newline. The search resumes at the same index, which now holds the newline and
    // cannot match again, so the loop ends.
    for (auto at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at)) text.replace(at, 2, "\n");
    texts[item["key_"].get<std::string>()] = text;
  }
  return texts;
}

// Tips are looked up under save_info_loading_0 to save_info_loading_3. A missing key makes at()
// throw, so a gap in the table cannot pass unnoticed.
std::set<std::string> Tips(const std::map<std::string, std::string>& texts) {
  std::set<std::string> tips;
  for (int i = 0; i < 4; ++i) tips.insert(texts.at("save_info_loading_" + std::to_string(i)));
  return tips;
}

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side out of each other's
    // data.
    dir_ = fs::temp_directory_path() / ("zorvik-flow-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids get reused, so a leftover directory could bear this name, and its saves would
    // spoil the first start the tests rely on.
    fs::remove_all(dir_);
    // Screenshots go outside dir_, so they outlive TearDown and can be looked at afterwards.
    shots_ = fs::path(ZORVIK_HELPER_DIR) / "flow-shots";
    fs::create_directories(shots_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // From the start through the story of a first start to the loading screen;
  // the time loading began.
  double ToLoading(Game& game, const std::string& shotPrefix) {
    // The checks here are EXPECT because gtest's ASSERT macros need a function returning void, and
    // this one returns the time.
    EXPECT_EQ(game.FlowState(), "State_None");
    game.Advance(1.2);
    EXPECT_EQ(game.FlowState(), "Intro_Game");
    EXPECT_TRUE(game.Active("Canvas/Intro/GameImage"));
    // An empty prefix means the caller wants no pictures.
    if (!shotPrefix.empty()) game.Screenshot(shots_ / (shotPrefix + "-title.png"));
    game.Advance(2.2);
    EXPECT_EQ(game.FlowState(), "Intro_Prolog");
    EXPECT_TRUE(game.Active("Canvas/Intro/Prolog/Page1"));
    if (!shotPrefix.empty()) game.Screenshot(shots_ / (shotPrefix + "-story.png"));
    for (int page = 0; page < 3; ++page) game.Tap("Canvas/Intro/Prolog/Next");
    EXPECT_EQ(game.FlowState(), "InGame_Loading");
    return game.State().value("time", -1.0);
  }

  fs::path dir_;
  fs::path shots_;
};

TEST_F(FlowTest, FreshStartGoesFromTheTitleThroughLoadingToPlay) {
  Game game(dir_, "en");
  const double loadingBegan = ToLoading(game, "en");
  EXPECT_TRUE(game.Active("Canvas/InGame/LoadingPanel"));
  const auto tips = Tips(Texts("english_"));
  EXPECT_TRUE(tips.count(game.Text("Canvas/InGame/LoadingPanel/Tip"))) << game.Text("Canvas/InGame/LoadingPanel/Tip");
  game.Advance(1);
  game.Screenshot(shots_ / "en-loading.png");

  double now = 0;
  // The state is asked for first, so time stops advancing once loading is over. The limit is ten
  // simulated seconds: if loading began at 3.4, the loop gives up once the time reaches 13.4.
  while (game.FlowState() == "InGame_Loading" && (now = game.Advance(0.25)) < loadingBegan + 10) {
  }
  json state = game.State();
  EXPECT_EQ(state["game_state"], "InGame_Game");
  // Steps of 0.25 s can overshoot the real end of loading, so only the lower bound is checked.
  EXPECT_GE(state["time"].get<double>() - loadingBegan, 5.0);
  EXPECT_FALSE(game.Active("Canvas/InGame/LoadingPanel"));
  EXPECT_TRUE(game.Active("MainBoard/BoardImages/Board"));

  // The loaded board was saved, and the driver reads the saves back.
  ASSERT_TRUE(state["progress"].is_object()) << state.dump();
  EXPECT_EQ(state["progress"]["board_key_"], 1);
  EXPECT_TRUE(state["modules"].is_object());
  EXPECT_EQ(state["settings"]["selected_language_"], 1);
  game.Advance(5);  // past the fade-in
  game.Screenshot(shots_ / "en-game.png");
  for (const char* shot : {"en-title.png", "en-story.png", "en-loading.png", "en-game.png"})
    EXPECT_GT(fs::file_size(shots_ / shot), 1000u) << shot;

  // Finish closes the game's input and waits for its exit. It gives -1 when there is no exit
  // status, so that fails here too.
  EXPECT_EQ(game.Finish(), 0);
}

TEST_F(FlowTest, WithJapaneseEveryTextOnScreenIsJapanese) {
  Game game(dir_, "ja");
  const auto japanese = Texts("japan_");
  std::set<std::string> allowed;
  std::vector<std::regex> formats;  // table texts with their "{n}" filled in
  for (const auto& [key, text] : japanese) {
    allowed.insert(text);
    // Texts without "{0}" are shown unchanged and need only the exact comparison.
    if (text.find("{0}") == std::string::npos) continue;
    std::string pattern;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Only a single digit between braces counts as a placeholder; the bound on i + 2 keeps the
      // look-ahead inside the text.
      if (text[i] == '{' && i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
          text[i + 2] == '}') {
        // For example, "Lv.{0}" becomes the pattern "Lv\..*". Adding 2 here, with the loop's own
        // step, passes all three characters of the placeholder.
        pattern += ".*";
        i += 2;
      } else if (std::string("\\^$.|?*+()[]{}").find(text[i]) != std::string::npos) {
        // Punctuation with a meaning in regular expressions is escaped, or a full stop in a text
        // would match any character.
        pattern += std::string("\\") + text[i];
      } else {
        pattern += text[i];
      }
    }
    formats.emplace_back(pattern);
  }
  // Numbers (gold, gems, capacities, levels) are no words of any language.
  auto onlyNumbers = [](std::string text) {
    // Markup goes first, since its letters would fail the test below: "<b>1,200</b>" is judged as
    // "1,200". A text of nothing but tags ends up empty and passes.
    text = std::regex_replace(text, std::regex("<[^>]*>"), "");
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::string("0123456789,.+-/()% kMG").find(c) != std::string::npos; });
  };
  auto isJapanese = [&](const std::string& text) {
    if (allowed.count(text) || onlyNumbers(text)) return true;
    // regex_match has to cover the whole text, so a Japanese fragment inside an otherwise foreign
    // caption is not enough.
    return std::any_of(formats.begin(), formats.end(), [&](const std::regex& f) { return std::regex_match(text, f); });
  };
  auto expectJapanese = [&](const char* screen) {
    SCOPED_TRACE(screen);
    int shown = 0;
    for (const auto& [path, node] : game.Tree()) {
      if (!node["active"].get<bool>() || !node["text"].is_string() || node["text"].get<std::string>().empty()) continue;
      // Counting the visible texts keeps the check from passing on a screen that shows none.
      ++shown;
      EXPECT_TRUE(isJapanese(node["text"].get<std::string>())) << path << ": " << node["text"];
    }
    EXPECT_GT(shown, 0);
  };

  // This is the 1.2 s and 2.2 s of ToLoading in one go, ending on the story.
  game.Advance(3.4);
  ASSERT_EQ(game.FlowState(), "Intro_Prolog");
  expectJapanese("story");
  EXPECT_EQ(game.Text("Canvas/Intro/Prolog/Next/Text"), japanese.at("ui_tutorial_next"));
  for (int page = 0; page < 3; ++page) game.Tap("Canvas/Intro/Prolog/Next");
  ASSERT_EQ(game.FlowState(), "InGame_Loading");
  game.Advance(0.1);  // captions are filled in before the panel's first frame
  expectJapanese("loading");
  EXPECT_TRUE(Tips(japanese).count(game.Text("Canvas/InGame/LoadingPanel/Tip")));
  EXPECT_EQ(game.Text("Canvas/InGame/LoadingPanel/Caption"), japanese.at("ui_loading"));
  game.Advance(1);
  game.Screenshot(shots_ / "ja-loading.png");

  // With the 1.1 s already spent, this makes 7.1 s since loading began, beyond the five seconds
  // that loading lasts at least.
  game.Advance(6);
  ASSERT_EQ(game.FlowState(), "InGame_Game");
  game.TakeFirstGift();
  game.Back();
  // The key takes effect on a later frame, so time has to advance before the popup can be read.
  game.Advance(0.5);
  expectJapanese("exit question");
  EXPECT_EQ(game.Text("PopupCanvas/NormalPopup/Title"), japanese.at("popup_exit_game"));
  game.Screenshot(shots_ / "ja-exit.png");
}

TEST_F(FlowTest, BackKeyClosesTheExitQuestionOrQuitsThroughIt) {
  Game game(dir_, "en");
  ToLoading(game, "");
  game.Advance(6);
  ASSERT_EQ(game.FlowState(), "InGame_Game");
  game.TakeFirstGift();

  game.Back();
  game.Advance(0.5);
  EXPECT_TRUE(game.Active("PopupCanvas/NormalPopup"));
  EXPECT_EQ(game.Text("PopupCanvas/NormalPopup/Title"), Texts("english_").at("popup_exit_game"));
  game.Back();  // a second press closes the question
  game.Advance(0.5);
  EXPECT_FALSE(game.Active("PopupCanvas/NormalPopup"));

  game.Back();
  game.Advance(0.5);
  // "hit" names the object that took the touch, so this also shows that nothing lies over the
  // button.
  EXPECT_EQ(game.Tap("PopupCanvas/NormalPopup/NoBlue")["hit"], "PopupCanvas/NormalPopup/NoBlue");
  EXPECT_FALSE(game.Active("PopupCanvas/NormalPopup"));
  EXPECT_EQ(game.FlowState(), "InGame_Game");

  game.Back();
  game.Advance(0.5);
  game.Tap("PopupCanvas/NormalPopup/Yes");
  // The game has quit on its own: the driver's quit finds nothing left to do.
  EXPECT_EQ(game.Ok({{"cmd", "quit"}})["forced"], false);
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
