// The help board as the game builds it, and one-time help tips: a tip shows
// once per installation, its card closes, and the board hides when empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/Nix.h"
#include "tests/ui/PopupScene.h"
#include "ui/HelpTip.h"
#include "ui/ListViewTextHelpItem.h"
#include "ui/MainMenu.h"

namespace {

// Scene path to the object whose children are the help cards. Titles reads the texts below it, and
// the tests add "/HelpCard/Close" to tap a button, a path that several cards can match at once.
// The expectations rely on it finding the oldest card first: with "Level Up" and "Breakdown"
// posted, one tap leaves "Breakdown".
const std::string kCards = "PopupCanvas/HelpBoard/Viewport/Content";

// Returns the titles in child order, so comparisons with a list also check the order of the cards.
// Inactive cards are left out, and so are those waiting to be destroyed, which stay among the
// children for a while after they are closed.
std::vector<std::string> Titles(PopupScene& s) {
  std::vector<std::string> out;
  for (engine::GameObject* card : s.scene->Find(kCards)->Children())
    if (card->ActiveSelf() && !card->PendingDestroy())
      out.push_back(card->Find("Title")->GetComponent<engine::Text>()->GetText());
  return out;
}

TEST(HelpBoardTest, APostedCardShowsTheBoardAndClosingTheLastOneHidesIt) {
  PopupScene s;
  EXPECT_FALSE(s.help().IsShown());
  EXPECT_TRUE(s.help().AddHelpData("Level Up", "Tap it", HelpViewType::upgrade));
  EXPECT_TRUE(s.help().IsShown());
  s.help().AddHelpData("Breakdown", "Repair it", HelpViewType::breakdown);
  s.Run(0.1);
  EXPECT_EQ(Titles(s), (std::vector<std::string>{"Level Up", "Breakdown"}));

  s.Tap(kCards + "/HelpCard/Close");
  s.engine->Frame();
  EXPECT_EQ(Titles(s), std::vector<std::string>{"Breakdown"});
  EXPECT_TRUE(s.help().IsShown()) << "one card is left";

  s.Tap(kCards + "/HelpCard/Close");
  EXPECT_TRUE(s.help().IsShown()) << "the card goes at the end of the frame";
  s.engine->Frame();  // the card is destroyed
  s.engine->Frame();  // a physics step finds the board empty
  EXPECT_FALSE(s.help().IsShown());

  // The next tip shows the board again.
  s.help().AddHelpData("Buy", "Buy one", HelpViewType::add);
  s.Run(0.1);
  EXPECT_TRUE(s.help().IsShown());
  EXPECT_EQ(Titles(s), std::vector<std::string>{"Buy"});
}

TEST(HelpBoardTest, EachKindOfHintHasItsIcon) {
  // Pairs each type with the index of its picture under "Icon". The last three types share picture
  // 4.
  const struct {
    HelpViewType type;
    int icon;
  } cases[] = {{HelpViewType::add, 0},       {HelpViewType::breakdown, 1}, {HelpViewType::change, 2},
               {HelpViewType::upgrade, 3},   {HelpViewType::discharge, 4}, {HelpViewType::none, 4},
               {HelpViewType::reassemble, 4}};
  PopupScene s;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    s.help().AddHelpData("Title", "Text", c.type);
    // Cards pile up over the loop, so the one just added is the last in the list.
    engine::GameObject* icons = s.help().list_items_.back()->Find("Icon");
    // Checks all five pictures, not just the expected one: for change, child 2 must be active and
    // 0, 1, 3 and 4 must not.
    for (int picture = 0; picture < 5; ++picture)
      EXPECT_EQ(icons->Child(picture)->ActiveSelf(), picture == c.icon) << picture;
  }
}

TEST(HelpBoardTest, TheOpenMenuCoversTheCardsAndTheyComeBackOnceItHasSlidAway) {
  PopupScene s;
  // The menu is put together by hand: the handle carries the MainMenu component, and the panel is
  // a separate object given to it as the target to move before Open is called.
  engine::GameObject* handle = engine::Ui::CreateObject(&s.ui->gameObject(), "Menu");
  engine::GameObject* panel = engine::Ui::CreateObject(&s.ui->gameObject(), "MenuPanel");
  auto* menu = handle->AddComponent<MainMenu>();
  menu->move_target_ = panel;
  s.help().AddHelpData("Battery Empty", "Tap it", HelpViewType::discharge);
  s.engine->Frame();
  const std::string close = kCards + "/HelpCard/Close";
  // Looks the button up again at each call, so the value belongs to whichever card comes first at
  // that moment: 1 is fully drawn, 0 is invisible.
  auto drawn = [&] { return engine::CanvasGroup::EffectiveAlpha(*s.scene->Find(close)); };
  EXPECT_EQ(drawn(), 1.f);

  menu->Open();
  s.help().AddHelpData("Breakdown", "Repair it", HelpViewType::breakdown);  // one that comes while it is open
  s.Run(0.5);
  EXPECT_TRUE(s.help().IsShown()) << "the board keeps its cards";
  EXPECT_EQ(Titles(s).size(), 2u);
  EXPECT_EQ(drawn(), 0.f);
  // Tap returns the object that took the touch. The count on the next line confirms that no card
  // was closed by it.
  EXPECT_NE(s.Tap(close), s.scene->Find(close)) << "a covered card takes no touch";
  EXPECT_EQ(Titles(s).size(), 2u);

  menu->Close();
  s.engine->Frame();
  EXPECT_EQ(drawn(), 0.f) << "not over the panel as it slides away";
  // The extra tenth of a second carries the run past the end of the slide.
  s.Run(MainMenu::kSlideSeconds + 0.1);
  EXPECT_EQ(drawn(), 1.f);
  // The same tap that had no effect under the open menu now closes the older card.
  s.Tap(close);
  s.engine->Frame();
  EXPECT_EQ(Titles(s), std::vector<std::string>{"Breakdown"});
}

TEST(HelpTipTest, ATipShowsOncePerInstallation) {
  PopupScene s;
  EXPECT_TRUE(HelpTip::ShowOnce("tutorial_tip_title_01", "tutorial_tip_text_01", HelpViewType::upgrade));
  EXPECT_FALSE(HelpTip::ShowOnce("tutorial_tip_title_01", "tutorial_tip_text_01", HelpViewType::upgrade));
  EXPECT_TRUE(HelpTip::ShowOnce("tutorial_tip_title_04", "tutorial_tip_text_04", HelpViewType::breakdown));
  s.Run(0.1);
  EXPECT_EQ(Titles(s), (std::vector<std::string>{"Level Up Modules", "Breakdown!"}));
  // One integer holds a bit for each type already shown, so both tips must be found in the same
  // value.
  const int32_t recorded = s.data->local_save_data_.help_view_;
  EXPECT_TRUE(Nix::IsState(recorded, static_cast<int32_t>(HelpViewType::upgrade)));
  EXPECT_TRUE(Nix::IsState(recorded, static_cast<int32_t>(HelpViewType::breakdown)));

  // Closing the card does not bring the tip back, nor does a later run that
  // reads the saved settings.
  s.data->local_save_data_.SaveData();
  // Clearing the value in memory first proves that what is compared next was read back by
  // LoadData.
  s.data->local_save_data_.help_view_ = 0;
  s.data->local_save_data_.LoadData();
  EXPECT_EQ(s.data->local_save_data_.help_view_, recorded);
  EXPECT_FALSE(HelpTip::ShowOnce("tutorial_tip_title_01", "tutorial_tip_text_01", HelpViewType::upgrade));
  s.Run(0.1);
  // Still the two cards from before: the refused call added none.
  EXPECT_EQ(Titles(s).size(), 2u);
}

TEST(HelpTipTest, ATipWithoutItsBitOrWithoutABoard) {
  PopupScene s;
  // Shown without recording: it may come again.
  EXPECT_TRUE(HelpTip::Show("tutorial_tip_title_10", "tutorial_tip_text_10", HelpViewType::none));
  EXPECT_TRUE(HelpTip::Show("tutorial_tip_title_10", "tutorial_tip_text_10", HelpViewType::none));
  // The type none leaves the record untouched, which is why the second call above succeeds as
  // well.
  EXPECT_EQ(s.data->local_save_data_.help_view_, 0);
  // With no board to show it on, the tip is kept for later.
  s.ui->help_board_ = nullptr;
  // A false result must go with an unset bit. If the bit were set here, the tip would count as
  // shown though nobody had seen it.
  EXPECT_FALSE(HelpTip::ShowOnce("tutorial_tip_title_06", "tutorial_tip_text_06", HelpViewType::discharge));
  EXPECT_FALSE(HelpTip::WasShown(HelpViewType::discharge));
}

}  // namespace
