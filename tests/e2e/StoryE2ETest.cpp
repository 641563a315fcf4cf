// The story, the tutorial and the epilogue in the real game: when each shows,
// how it pages and where it ends.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/BoardPlay.h"
#include "tests/e2e/GameProcess.h"
#include "tests/io/TempDir.h"

using nlohmann::json;

namespace {

// Plays the game by taps and simulated time and reads from the tree which page of a viewer is
// active. The first test runs the game twice on one directory, so the second start finds what the
// first one saved; the other goes from play through a reassemble and its epilogue back into play.
// The two viewer paths end in a slash, ready for a page or button name.
const std::string kStory = "Canvas/Intro/Prolog/";
const std::string kTutorial = "PopupCanvas/TutorialWindow/Card/";
// No slash at the end, as the panel itself may be asked for; callers add "/Ok" and the like.
const std::string kNormal = "PopupCanvas/NormalPopup";

// The pages of a viewer that show, by name.
std::string ShownPage(Game& game, const std::string& root, int pages) {
  // Two pages active at once give "1+2" and no page gives "none", so comparing with "2" also
  // proves that the other pages are hidden.
  std::string shown;
  for (int page = 1; page <= pages; ++page)
    if (game.Active(root + "Page" + std::to_string(page))) shown += (shown.empty() ? "" : "+") + std::to_string(page);
  return shown.empty() ? "none" : shown;
}

void TapOn(Game& game, const std::string& path) {
  game.Tap(path);
  // Time for the tap to show before the next look. Where the state right after a tap matters, the
  // tests call Tap alone.
  game.Advance(0.4);
}

TEST(StoryE2ETest, TheStoryAndTheTutorialShowOnTheFirstStartOnlyAndPageAsTheySay) {
  // Outlives the inner block, so the first game is gone before the second starts on the same
  // files.
  TempDir dir;
  {
    Game game(dir.path(), "en");
    game.Advance(3.4);
    ASSERT_EQ(game.FlowState(), "Intro_Prolog");
    EXPECT_EQ(ShownPage(game, kStory, 3), "1");
    // The opening words are 16 characters long, comma included; a shorter or empty text simply
    // compares unequal.
    EXPECT_EQ(game.Text(kStory + "Page1/Words/Text").substr(0, 16), "One quiet night,");
    TapOn(game, kStory + "Before");
    EXPECT_EQ(ShownPage(game, kStory, 3), "1") << "nothing before the first page";
    TapOn(game, kStory + "Next");
    EXPECT_EQ(ShownPage(game, kStory, 3), "2");
    TapOn(game, kStory + "Before");
    EXPECT_EQ(ShownPage(game, kStory, 3), "1");
    TapOn(game, kStory + "Next");
    TapOn(game, kStory + "Next");
    EXPECT_EQ(ShownPage(game, kStory, 3), "3");
    EXPECT_EQ(game.FlowState(), "Intro_Prolog");
    game.Tap(kStory + "Next");
    EXPECT_NE(game.FlowState(), "Intro_Prolog") << "past the last page the story ends";

    // Polls for at most 60 * 0.25 = 15 s of game time, so the loading may take any time up to
    // that.
    for (int i = 0; i < 60 && game.FlowState() != "InGame_Game"; ++i) game.Advance(0.25);
    ASSERT_EQ(game.FlowState(), "InGame_Game");
    game.Advance(0.5);
    ASSERT_TRUE(game.Active("PopupCanvas/TutorialWindow")) << "the first game opens the tutorial";
    EXPECT_EQ(ShownPage(game, kTutorial, 3), "1");
    // Unlike the story, which ignores Before on its first page, the tutorial answers with a popup
    // that is closed before paging goes on.
    TapOn(game, kTutorial + "Before");
    EXPECT_EQ(game.Text(kNormal + "/Content"), "This is the first page of the tutorial.");
    TapOn(game, kNormal + "/Ok");
    EXPECT_EQ(ShownPage(game, kTutorial, 3), "1");
    TapOn(game, kTutorial + "Next");
    TapOn(game, kTutorial + "Next");
    EXPECT_EQ(ShownPage(game, kTutorial, 3), "3");
    TapOn(game, kTutorial + "Before");
    EXPECT_EQ(ShownPage(game, kTutorial, 3), "2");
    // From page 2 the first Next leads to page 3 and the second brings up the question.
    TapOn(game, kTutorial + "Next");
    TapOn(game, kTutorial + "Next");
    EXPECT_EQ(game.Text(kNormal + "/Content"), "Close the tutorial and start playing?");
    TapOn(game, kNormal + "/No");
    EXPECT_TRUE(game.Active("PopupCanvas/TutorialWindow")) << "no: it stays on its last page";
    EXPECT_EQ(ShownPage(game, kTutorial, 3), "3");
    TapOn(game, kTutorial + "Next");
    TapOn(game, kNormal + "/Yes");
    EXPECT_FALSE(game.Active("PopupCanvas/TutorialWindow"));
    // A saved game with this setting false goes past the story, which the second start below
    // relies on.
    EXPECT_EQ(game.State()["settings"]["first_connect_"], false);
    EXPECT_EQ(game.Finish(), 0);
  }
  Game game(dir.path(), "en");
  game.Advance(3.4);
  EXPECT_NE(game.FlowState(), "Intro_Prolog") << "no story on a later start";
  // Nothing is tapped here, so play is reached without any page waiting for the player.
  for (int i = 0; i < 60 && game.FlowState() != "InGame_Game"; ++i) game.Advance(0.25);
  ASSERT_EQ(game.FlowState(), "InGame_Game");
  game.Advance(0.5);
  EXPECT_FALSE(game.Active("PopupCanvas/TutorialWindow")) << "no tutorial in a later game";
}

TEST(StoryE2ETest, AReassembleFromTheMenuShowsItsEpiloguePageByPage) {
  TempDir dir;
  Game game(dir.path(), "en");
  ToPlay(game);
  game.CloseBanners();
  TapOn(game, "Canvas/UI/IngameUI/Hud/Menu");
  TapOn(game, "Canvas/UI/IngameUI/MenuPanel/Reassemble");
  ASSERT_TRUE(game.Active("PopupCanvas/ReassemblePopup"));
  TapOn(game, "PopupCanvas/ReassemblePopup/Ok");
  EXPECT_EQ(game.FlowState(), "InGame_Epilogue_Cartoon");
  EXPECT_FALSE(game.State()["menu"]["opened"].get<bool>()) << "the menu went with the game's screen";

  // The epilogue chosen by the reassemble's draw: whichever it is, two pages.
  std::string root;
  // Cuts the five characters of "Page1" but keeps the slash before them, so ShownPage can append
  // its page names to the root.
  for (const auto& [path, node] : game.Tree("Canvas/InGame"))
    if (path.find("/Epilogue_0") != std::string::npos && path.ends_with("/Page1"))
      root = path.substr(0, path.size() - 5);
  ASSERT_FALSE(root.empty());
  // Past the 2 s in which a page change holds off taps, so the first tap counts.
  game.Advance(2.5);
  EXPECT_EQ(ShownPage(game, root, 2), "1");
  EXPECT_FALSE(game.Text(root + "Page1/Words/Text").empty());
  game.TapAt(270, 480);
  game.Advance(0.5);
  game.TapAt(270, 480);  // within 2 s of the last page change: not taken
  game.Advance(1.2);
  EXPECT_EQ(ShownPage(game, root, 2), "2") << "the first page faded out";
  // With two pages, a second tap that had been taken would already have left this state.
  EXPECT_EQ(game.FlowState(), "InGame_Epilogue_Cartoon");
  // Now 0.5 + 1.2 + 1 = 2.7 s after the page change, so this tap is taken.
  game.Advance(1);
  game.TapAt(270, 480);
  EXPECT_EQ(game.FlowState(), "InGame_Epilogue_Upgrade") << "past the last page";
  // The numbers are upper bounds in seconds; the result is the state that followed, so each line
  // checks both that the state ended and where it led.
  EXPECT_EQ(game.AdvanceWhile("InGame_Epilogue_Upgrade", 8), "InGame_Loading");
  EXPECT_EQ(game.AdvanceWhile("InGame_Loading", 12), "InGame_Game");
}

}  // namespace
