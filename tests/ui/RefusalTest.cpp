// Controls that cannot be used now answer a tap: they shake, play the error
// sound and say why in a short notice, rather than swallowing it. Taps go
// through the real hit test on the game's own board, HUD and popups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/Text.h"
#include "tests/board/BoardTestScene.h"
#include "ui/BatteryInfoPopup.h"
#include "ui/BoardPopup.h"
#include "ui/DisabledFeedback.h"
#include "ui/ListViewHelpBoard.h"
#include "ui/ModuleInfoPopup.h"
#include "ui/NoticeAutoHidePopup.h"
#include "ui/WarningPopup.h"

namespace {

struct RefusalScene : BoardTestScene {
  std::unique_ptr<engine::EventSystem> pointer;

  RefusalScene() {
    engine::Screen::SetSize(540, 960);
    pointer = std::make_unique<engine::EventSystem>(*scene);
    Play();
  }
  ~RefusalScene() { pointer.reset(); }

  // Taps the middle of `object` as a finger would; the object that took the click.
  engine::GameObject* Tap(engine::GameObject& object) {
    engine::SceneView::UpdateLayout(*scene);
    auto rect = engine::SceneView::ScreenRect(object);
    if (!rect) {
      ADD_FAILURE() << object.Path() << " is not on screen";
      return nullptr;
    }
    pointer->PointerDown(rect->Center());
    pointer->PointerUp(rect->Center());
    if (!pointer->LastOutcome().click.Get() && pointer->LastOutcome().hit.Get())
      return pointer->LastOutcome().hit.Get();  // something without a click of its own lies over it
    return pointer->LastOutcome().click.Get();
  }
  bool AnyPopupOpen() const {
    return ui->popup_module_info->IsShown() || ui->popup_warning->IsShown() || ui->popup_battery_->IsShown() ||
           ui->popup_board->IsShown() || ui->popup_normal->IsShown();
  }
  std::string Notice() const { return ui->popup_notice_->IsShown() ? ui->popup_notice_->text_content_->GetText() : ""; }
};

// Every part of the board that takes taps: the chips, their lit icons, the battery's press area, gauge and buttons.
std::vector<engine::GameObject*> BoardControls(RefusalScene& s) {
  std::vector<engine::GameObject*> out;
  for (DisabledFeedback* feedback : s.board->gameObject().GetComponentsInChildren<DisabledFeedback>())
    out.push_back(&feedback->gameObject());
  return out;
}

TEST(RefusalTest, ACrackedScreenRefusesEveryLitControlAndSaysWhy) {
  RefusalScene s;
  s.board->Current_Have_Gold(1'000'000'000);  // every level-up, purchase and the battery's upgrade are lit
  s.Run(1);
  s.events->OnBoardErrorEvent(BreakdownType::Board_Screen_Breakage);
  s.Run(0.1);
  const std::string why = LocalizationManager::Instance()->GetLocalizedValue(MainBoard::kScreenCrackedNotice);
  s.ui->help_board_->ClearData();  // the hint cards put away, as a player does

  std::vector<engine::GameObject*> controls = BoardControls(s);
  int lit_icons = 0, tapped = 0;
  for (engine::GameObject* control : controls) {
    SCOPED_TRACE(control->Path());
    if (auto* button = control->GetComponent<engine::Button>()) {
      EXPECT_FALSE(button->IsInteractable()) << "looks out of reach";
      lit_icons += control->Name() == "LevelUp" || control->Name() == "Buy" || control->Name() == "upgrade_button";
    }
    s.ui->popup_notice_->gameObject().SetActive(false);
    const int64_t gold = s.board->Current_Have_Gold();
    engine::GameObject* hit = s.Tap(*control);
    ASSERT_NE(hit, nullptr);
    // A touch area reaching under the HUD's bottom bar: the bar takes that tap.
    if (!hit->Path().starts_with("MainBoard/")) {
      s.ui->popup_normal->HidePopup();
      continue;
    }
    ++tapped;
    auto* feedback = hit->GetComponent<DisabledFeedback>();
    ASSERT_NE(feedback, nullptr) << "taken by " << hit->Path();
    EXPECT_TRUE(feedback->Shaking()) << hit->Path();
    EXPECT_EQ(s.Notice(), why);
    EXPECT_EQ(s.board->Current_Have_Gold(), gold) << "nothing bought";
    EXPECT_FALSE(s.AnyPopupOpen());
    s.Run(0.5);  // the shake settles
  }
  EXPECT_GE(lit_icons, 3) << "level-ups, a purchase and the battery's upgrade were tried";
  // All but the battery's press area and charge button, whose middles this board puts under the bar.
  EXPECT_GE(tapped, static_cast<int>(controls.size()) - 2);

  // Repaired, the same icons work again and say nothing.
  s.board->RepairScreenBreakage();
  s.Run(0.1);
  s.ui->popup_notice_->gameObject().SetActive(false);
  Module* cpu = s.ModuleIn("cpu");
  ASSERT_NE(cpu, nullptr);
  engine::GameObject* levelup = cpu->icon_levelup_.Get();
  ASSERT_TRUE(levelup && levelup->ActiveInHierarchy());
  const int level = cpu->Save_module_Data()->current_level_;
  EXPECT_EQ(s.Tap(*levelup), levelup);
  EXPECT_EQ(cpu->Save_module_Data()->current_level_, level + 1);
  EXPECT_EQ(s.Notice(), "");
}

TEST(RefusalTest, TheBoardPopupSaysWhatTheDevelopmentLacks) {
  RefusalScene s;
  s.board->Current_Have_Gold(4'612);
  s.ui->popup_board->OpenPopup();
  s.Run(0.3);
  engine::Button* ok = s.ui->popup_board->ok_button_.Get();
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(s.Tap(ok->gameObject()), &ok->gameObject());
  EXPECT_TRUE(s.ui->popup_board->IsShown()) << "it stays, to say what is missing";
  EXPECT_FALSE(s.boards->IsProcessBoardDevelopment());
  EXPECT_TRUE(ok->gameObject().GetComponent<DisabledFeedback>()->Shaking());
  EXPECT_EQ(s.Notice(), "Still needed: 145,388 more gold and 200 more TP");
  // The cross and the back key still leave.
  s.Tap(*s.scene->Find("PopupCanvas/BoardPopup/Close"));
  EXPECT_FALSE(s.ui->popup_board->IsShown());
}

}  // namespace
