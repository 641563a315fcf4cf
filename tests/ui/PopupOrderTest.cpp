// Popups opened over each other as the game builds them: the newest is drawn
// on top, and the back key closes them one at a time, the topmost first,
// before it asks to quit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/PopupScene.h"
#include "ui/ModuleInfoPopup.h"

namespace {

// Sibling indices compare only between popups under the same parent; the higher one is drawn
// later, so on top.
int DrawPlace(const engine::Component& popup) { return popup.gameObject().SiblingIndex(); }

TEST(PopupOrderTest, TheBackKeyClosesOneAtATimeThenAsksToQuit) {
  PopupScene s;
  int answers = 0;
  s.reward().OpenPopup("While you were away…", "");
  s.reward().ad_onclicked_ = [&](bool) { ++answers; };
  s.ui->popup_module_info->gameObject().SetActive(true);
  s.ui->popup_module_info->gameObject().SetAsLastSibling();
  s.warning().normalcallback = [&] { ++answers; };
  s.warning().OpenPopup("Broken", "text", 1, "popup_repair_normal_button");
  s.normal().ad_onclicked_ = [&](bool) { ++answers; };
  s.normal().OpenPopup("Question", "text", Popup_Button_Type::Button_Two, "popup_yes", "popup_no", "");
  EXPECT_GT(DrawPlace(s.normal()), DrawPlace(s.warning()));
  EXPECT_GT(DrawPlace(s.warning()), DrawPlace(s.reward()));

  struct Step {
    const char* closes;
    std::function<bool()> shown;
  };
  const Step steps[] = {
      {"normal", [&] { return s.normal().IsShown(); }},
      {"warning", [&] { return s.warning().IsShown(); }},
      {"module information", [&] { return s.ui->popup_module_info->IsShown(); }},
      {"reward", [&] { return s.reward().IsShown(); }},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].closes);
    s.Back();
    EXPECT_FALSE(steps[i].shown());
    for (std::size_t later = i + 1; later < std::size(steps); ++later)
      EXPECT_TRUE(steps[later].shown()) << steps[later].closes << " closed too early";
  }
  EXPECT_EQ(answers, 0) << "the back key answers nobody";

  s.Back();
  EXPECT_TRUE(s.normal().IsShown());
  EXPECT_EQ(s.normal().text_title_->GetText(), "Quit Game");
  s.Back();
  EXPECT_FALSE(s.normal().IsShown()) << "the quit question closes with the back key too";
}

// The reassemble question is closed like any other; the level-up popup (it
// hides by itself) and the hint cards are not popups the back key closes.
TEST(PopupOrderTest, PopupsTheBackKeyLeavesAloneStayUnderTheQuitQuestion) {
  PopupScene s;
  s.reassemble().OpenPopup();
  s.levelup().OpenPopup(Level_Data{}, Level_Data{});
  s.help().AddHelpData("Tip", "Text", HelpViewType::upgrade);
  s.Back();
  EXPECT_FALSE(s.reassemble().IsShown());
  EXPECT_FALSE(s.normal().IsShown());
  s.Back();
  EXPECT_TRUE(s.levelup().IsShown());
  EXPECT_TRUE(s.help().IsShown());
  EXPECT_EQ(s.normal().text_title_->GetText(), "Quit Game");
  EXPECT_GT(DrawPlace(s.normal()), DrawPlace(s.reassemble()));
  EXPECT_GT(DrawPlace(s.normal()), DrawPlace(s.levelup()));
}

TEST(PopupOrderTest, ReopeningAnOlderPopupBringsItAndItsDimToTheFront) {
  PopupScene s;
  s.warning().OpenPopup("Broken", "text", 1, "");
  s.normal().OpenPopup("Question", "text", Popup_Button_Type::Button_One, "popup_ok", "", "");
  s.warning().OpenPopup("Broken", "again", 1, "");
  engine::GameObject* back = s.scene->Find("PopupCanvas/WarningPopupBack");
  EXPECT_GT(DrawPlace(s.warning()), DrawPlace(s.normal()));
  // One index below the warning leaves no room between dim and popup; with the check above, the
  // normal popup lies under the dim as well.
  EXPECT_EQ(back->SiblingIndex(), DrawPlace(s.warning()) - 1);
  // The warning, now on top, takes the tap where both popups overlap.
  s.Run(0.3);
  int gem = 0;
  s.warning().gemcallback_ = [&] { ++gem; };
  s.Tap("PopupCanvas/WarningPopup/Gem");
  EXPECT_EQ(gem, 1);
}

}  // namespace
