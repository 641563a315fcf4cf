/*
 * Drives the UI manager inside a full flow scene, checking what its start-up leaves hidden, how it
 * switches input on and off, and how it closes popups. Each test builds its own scene and runs it
 * before touching the popups, so no open popup carries over between tests.
 */
#include <gtest/gtest.h>

#include "tests/flow/FlowTestScene.h"

namespace {

TEST(UI_ManagerTest, StartHidesThePanelsAndTakesTheRootGroup) {
  FlowTestScene s;
  s.engine->Frame();
  EXPECT_FALSE(s.lobby->ActiveSelf());
  EXPECT_FALSE(s.ingameUi->ActiveSelf());
  auto* group = s.ui->gameObject().GetComponent<engine::CanvasGroup>();
  // Compares pointers, so the Interactable() checks below read the very group the manager
  // switches.
  ASSERT_EQ(s.ui->my_canvas_group_.Get(), group);
  s.ui->DisableInteractable();
  EXPECT_FALSE(group->Interactable());
  s.ui->EnableInteractable();
  EXPECT_TRUE(group->Interactable());
}

TEST(UI_ManagerTest, ClosePopupClosesOneAtATimeTheTopmostFirst) {
  FlowTestScene s;
  s.StartGame();  // the menu lives in the in-game panel
  s.menu->Open();
  s.menu->ShowSubMenu(SubMenuPopup::SubMenuPopup_Status);
  // Shown one over the other: the reward first, the normal popup last.
  for (engine::Component* popup : std::initializer_list<engine::Component*>{s.reward, s.moduleInfo, s.warning}) {
    popup->gameObject().SetActive(true);
    // Moving each popup to the end of its siblings makes the list order the stacking order, so
    // these three must close in reverse.
    popup->gameObject().SetAsLastSibling();
  }
  s.normal->OpenPopup("title", "text", Popup_Button_Type::Button_One, "popup_ok", "", "");

  struct Step {
    const char* closes;
    std::function<bool()> open;
  };
  // The menu's panel lies under the popups, so it goes last.
  const Step steps[] = {
      {"menu's sub-popup", [&] { return s.subPopup->IsShown(); }},
      {"normal popup", [&] { return s.normal->IsShown(); }},
      {"warning popup", [&] { return s.warning->IsShown(); }},
      {"module information popup", [&] { return s.moduleInfo->IsShown(); }},
      {"reward popup", [&] { return s.reward->IsShown(); }},
      {"menu", [&] { return s.menu->opened; }},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].closes);
    EXPECT_TRUE(s.ui->ClosePopup());
    EXPECT_FALSE(steps[i].open());
    // Catches a call that closes more than one: at i = 1 the normal popup is gone while the four
    // after it must still be open.
    for (std::size_t later = i + 1; later < std::size(steps); ++later)
      EXPECT_TRUE(steps[later].open()) << steps[later].closes << " closed too early";
  }
  // Six calls have closed all six, so a seventh finds nothing and returns false.
  EXPECT_FALSE(s.ui->ClosePopup());
}

TEST(UI_ManagerTest, ClosingTheNormalPopupGivesNoAnswer) {
  FlowTestScene s;
  s.engine->Frame();
  int answers = 0;
  s.normal->ad_onclicked_ = [&](bool) { ++answers; };
  s.normal->OpenPopup("title", "text", Popup_Button_Type::Button_Two, "popup_yes", "popup_no", "");
  EXPECT_TRUE(s.ui->ClosePopup());
  EXPECT_FALSE(s.normal->IsShown());
  // The count alone cannot tell a callback that was dropped from one merely not called yet.
  EXPECT_FALSE(s.normal->ad_onclicked_);
  EXPECT_EQ(answers, 0);
}

}  // namespace
