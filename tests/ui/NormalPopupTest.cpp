// The confirmation popup as the game builds it: which buttons each type
// shows, that every button answers its caller once with the right value, and
// what happens when callers overlap.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/ui/PopupScene.h"

namespace {

// Ends in a slash so that a button's name can be appended directly.
const std::string kPanel = "PopupCanvas/NormalPopup/";
const char* const kButtons[] = {"Yes", "YesBlue", "No", "NoBlue", "Ok"};

std::string Caption(PopupScene& s, const std::string& button) {
  return s.scene->Find(kPanel + button + "/Text")->GetComponent<engine::Text>()->GetText();
}

// The picture a button's badge shows ("" when the badge is hidden).
std::string Badge(PopupScene& s, const std::string& button) {
  engine::GameObject* badge = s.scene->Find(kPanel + button + "/Plate/Icon");
  if (!PopupScene::Shown(badge)) return "";
  // The first visible picture wins, so icon_ad is reported even if icon_gem shows with it. A
  // visible badge with neither picture gives "none", which no row of kTypes expects, so it fails
  // the comparison instead of passing as hidden.
  for (const char* picture : {"icon_ad", "icon_gem"})
    if (PopupScene::Shown(badge->Find(picture))) return picture;
  return "none";
}

// One row of the type table. A button missing from answers must be hidden and a button missing
// from badges must have no badge, so a row states the whole look of its type, not just a part of
// it.
struct TypeCase {
  int type;
  std::map<std::string, bool> answers;  // the buttons shown and what each answers
  std::map<std::string, std::string> badges;
};

// In row 6, for example, YesBlue answers true under icon_gem while No answers false under icon_ad.
// Rows 7 and -1 list no buttons: the popup must still open, with all of kButtons hidden.
const TypeCase kTypes[] = {
    {0, {{"Ok", true}}, {}},
    {1, {{"Yes", true}, {"No", false}}, {}},
    {2, {{"Yes", true}, {"No", false}}, {{"Yes", "icon_ad"}}},
    {3, {{"Yes", true}, {"No", false}}, {{"Yes", "icon_gem"}}},
    {4, {{"Yes", true}, {"NoBlue", false}}, {}},
    {5, {{"YesBlue", true}, {"No", false}}, {}},
    {6, {{"YesBlue", true}, {"No", false}}, {{"YesBlue", "icon_gem"}, {"No", "icon_ad"}}},
    {7, {}, {}},
    {-1, {}, {}},
};

TEST(NormalPopupTest, EachTypeShowsItsButtonsAndEachButtonAnswersOnce) {
  PopupScene s;
  // One scene serves all rows, so each row also checks that the buttons and badges of the row
  // before it have been cleared away.
  for (const TypeCase& c : kTypes) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    std::vector<bool> answers;
    s.normal().ad_onclicked_ = [&](bool ok) { answers.push_back(ok); };
    s.normal().OpenPopup("Title", "Text", static_cast<Popup_Button_Type>(c.type), "", "", "");
    EXPECT_TRUE(s.normal().IsShown()) << "every type opens the popup";
    for (const char* button : kButtons) {
      EXPECT_EQ(s.Shown(kPanel + button), c.answers.count(button) == 1) << button;
      std::string badge = c.badges.count(button) ? c.badges.at(button) : "";
      EXPECT_EQ(Badge(s, button), badge) << button;
    }
    for (const auto& [button, expected] : c.answers) {
      // A tap closes the popup, so each button gets its own open with an empty record and a newly
      // set callback.
      answers.clear();
      s.normal().ad_onclicked_ = [&](bool ok) { answers.push_back(ok); };
      s.normal().OpenPopup("Title", "Text", static_cast<Popup_Button_Type>(c.type), "", "", "");
      s.engine->Frame();
      // Comparing Tap's result with the button itself shows that nothing lying over it took the
      // touch.
      EXPECT_EQ(s.Tap(kPanel + button), s.scene->Find(kPanel + button));
      // Comparing the whole vector catches a missing or repeated answer as well as a wrong value.
      EXPECT_EQ(answers, std::vector<bool>{expected}) << button;
      EXPECT_FALSE(s.normal().IsShown()) << button;
      EXPECT_FALSE(s.Shown("PopupCanvas/NormalPopupBack")) << button;
    }
    // Rows without buttons are still open here because no tap has closed them; without this hide
    // they would stay up into the next row.
    s.normal().HidePopup();
  }
}

TEST(NormalPopupTest, ASecondOpenReplacesTheFirstCallersAnswer) {
  PopupScene s;
  int first = 0, second = 0;
  s.normal().ad_onclicked_ = [&](bool) { ++first; };
  s.normal().OpenPopup("First", "one", Popup_Button_Type::Button_Two, "popup_yes", "popup_no", "");
  // The second caller overwrites the callback while the first popup is still up. The first caller
  // is dropped without any answer, not even a "no", which is why first stays at 0.
  s.normal().ad_onclicked_ = [&](bool) { ++second; };
  s.normal().OpenPopup("Second", "two", Popup_Button_Type::Button_One, "popup_ok", "", "");
  EXPECT_EQ(s.normal().text_title_->GetText(), "Second");
  EXPECT_FALSE(s.Shown(kPanel + "Yes")) << "the first open's buttons are gone";
  s.engine->Frame();
  s.Tap(kPanel + "Ok");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST(NormalPopupTest, AnAnswerMayOpenTheNextMessageWithItsOwnAnswer) {
  PopupScene s;
  std::vector<std::string> heard;
  s.normal().ad_onclicked_ = [&](bool ok) {
    heard.push_back(std::string("question ") + (ok ? "yes" : "no"));
    // This replaces the very callback that is running. The popup must be finished with the old one
    // before calling it, or its own clean-up would wipe the new callback and hide the message
    // opened on the next line.
    s.normal().ad_onclicked_ = [&](bool) { heard.push_back("message ok"); };
    s.normal().OpenPopup("Done", "It is done", Popup_Button_Type::Button_One, "popup_ok", "", "");
  };
  s.normal().OpenPopup("Question", "Sure?", Popup_Button_Type::Button_Two, "popup_yes", "popup_no", "");
  s.engine->Frame();
  s.Tap(kPanel + "No");
  EXPECT_TRUE(s.normal().IsShown());
  EXPECT_TRUE(s.Shown("PopupCanvas/NormalPopupBack"));
  EXPECT_EQ(s.normal().text_title_->GetText(), "Done");
  s.engine->Frame();
  s.Tap(kPanel + "Ok");
  EXPECT_EQ(heard, (std::vector<std::string>{"question no", "message ok"}));
  EXPECT_FALSE(s.normal().IsShown());
}

TEST(NormalPopupTest, CaptionKeysAndTheDefaultsAHideRestores) {
  PopupScene s;
  s.normal().OpenPopup("T", "C", Popup_Button_Type::Button_Two, "popup_close", "popup_cancel", "");
  EXPECT_EQ(Caption(s, "Yes"), "Close");
  EXPECT_EQ(Caption(s, "No"), "Cancel");
  // The first caption key goes to whichever yes button the type shows, here YesBlue. The second is
  // empty, so No keeps the "Cancel" it got from the previous open.
  s.normal().OpenPopup("T", "C", Popup_Button_Type::Button_Two_Yes_Blue, "loan_botton", "", "");
  EXPECT_EQ(Caption(s, "YesBlue"), "Borrow");
  EXPECT_EQ(Caption(s, "No"), "Cancel") << "an empty key keeps the caption while showing";
  s.normal().HidePopup();

  // After a hide, yes, no and OK are back to their own captions; the blue ones keep the last.
  s.normal().OpenPopup("T", "C", Popup_Button_Type::Button_Two, "", "", "");
  EXPECT_EQ(Caption(s, "Yes"), "Yes");
  EXPECT_EQ(Caption(s, "No"), "No");
  s.normal().OpenPopup("T", "C", Popup_Button_Type::Button_Two_Yes_Blue, "", "", "");
  EXPECT_EQ(Caption(s, "YesBlue"), "Borrow");
}

TEST(NormalPopupTest, OpensAtTheFrontWithItsDimJustBeneath) {
  PopupScene s;
  s.reward().OpenPopup("Reward", "");
  s.normal().OpenPopup("T", "C", Popup_Button_Type::Button_One, "popup_ok", "", "");
  engine::GameObject& panel = s.normal().gameObject();
  engine::GameObject* back = s.scene->Find("PopupCanvas/NormalPopupBack");
  // Later siblings lie over earlier ones, so the last index, ChildCount() - 1, is the front. With
  // the dim one place lower, it covers the reward popup but not the panel it belongs to.
  EXPECT_EQ(panel.SiblingIndex(), static_cast<int>(panel.Parent()->ChildCount()) - 1);
  EXPECT_EQ(back->SiblingIndex(), panel.SiblingIndex() - 1);
  EXPECT_GT(back->SiblingIndex(), s.reward().gameObject().SiblingIndex());

  // The pop-in: from nothing and transparent to full size in 0.2 s.
  EXPECT_EQ(panel.transform().localScale.x, 0);
  // 0.25 s is a little more than the 0.2 s animation, so both end values have been reached.
  s.Run(0.25);
  EXPECT_FLOAT_EQ(panel.transform().localScale.x, 1);
  EXPECT_FLOAT_EQ(panel.GetComponent<engine::CanvasGroup>()->Alpha(), 1);

  // A tap on the dim beside the popup reaches nothing behind it.
  s.events->PointerDown({20, 20});
  s.events->PointerUp({20, 20});
  EXPECT_EQ(s.events->LastOutcome().hit.Get(), back);
}

}  // namespace
