// Controls that cannot be used now answer a tap: they shake, play the error
// sound and say why in a short notice, rather than swallowing it. Taps go
// through the real hit test on the game's own board, HUD and popups.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/StoryScene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/Text.h"
#include "events/BonusSwitch.h"
#include "tests/board/BoardTestScene.h"
#include "ui/BatteryInfoPopup.h"
#include "ui/BoardPopup.h"
#include "ui/ButtonLongPress.h"
#include "ui/DisabledFeedback.h"
#include "ui/HelpTip.h"
#include "ui/ListViewHelpBoard.h"
#include "ui/ListViewTextHelpItem.h"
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

// A module whose icon `icon` is lit, or null.
engine::GameObject* LitIcon(RefusalScene& s, engine::Ref<engine::GameObject> Module::*icon) {
  for (auto& [key, ref] : s.board->active_module_data_map_)
    if (Module* m = ref.Get())
      if (engine::GameObject* object = (m->*icon).Get(); object && object->ActiveSelf()) return object;
  return nullptr;
}

bool CardShows(RefusalScene& s, const std::string& title) {
  for (ListViewTextHelpItem* card : s.help->gameObject().GetComponentsInChildren<ListViewTextHelpItem>())
    if (card->title_text_->GetText() == title) return true;
  return false;
}

TEST(RefusalTest, AHintThatSaysTapWaitsUntilItsControlTakesTheTap) {
  // Each hint that names a control, and that control.
  struct Case {
    const char* title;
    HelpViewType bit;
    std::function<engine::GameObject*(RefusalScene&)> control;
  } cases[] = {
      {"tutorial_tip_title_01", HelpViewType::upgrade,
       [](RefusalScene& s) { return LitIcon(s, &Module::icon_levelup_); }},
      {"tutorial_tip_title_02", HelpViewType::change,
       [](RefusalScene& s) { return LitIcon(s, &Module::icon_upgrade_); }},
      {"tutorial_tip_title_03", HelpViewType::add, [](RefusalScene& s) { return LitIcon(s, &Module::icon_buy_); }},
      {"tutorial_tip_title_06", HelpViewType::discharge,
       [](RefusalScene& s) { return &s.battery->boosterbtn_->gameObject(); }},
      // The HUD's board button shows its unusable look while anything is broken.
      {"tutorial_tip_title_09", HelpViewType::upgrade_board_g1,
       [](RefusalScene& s) { return s.hud->button_upgrade_.Get(); }},
  };
  RefusalScene s;
  s.tutorial->OnClickClose(true);  // the first game's tutorial put away
  s.board->Current_Have_Gold(0);
  s.Run(0.1);
  s.help->ClearData();
  s.data->local_save_data_.help_view_ = 0;  // before any of the first game's hints
  s.events->OnBoardErrorEvent(BreakdownType::Board_Screen_Breakage);
  s.Run(0.1);
  // While the screen is cracked every hint's moment comes: icons light up
  // with gold to spare, a module reaches its top level, the battery runs
  // flat, the next board is within reach.
  Module* cpu = s.ModuleIn("cpu");
  ASSERT_NE(cpu, nullptr);
  cpu->Save_module_Data()->current_level_ = cpu->init_module_info_->lv_max_;
  s.Game().have_technical_point_ = s.board->next_board_need_tp_;
  s.board->Current_Have_Gold(1'000'000'000);
  s.board->UpdateTpText();
  s.battery->Current_Capacity(0);
  s.Run(4);
  ASSERT_TRUE(s.battery->IsState(Battery_State::Battery_State_Discharge));
  auto* texts = LocalizationManager::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_FALSE(HelpTip::Answers(c.control(s)));
    EXPECT_FALSE(HelpTip::WasShown(c.bit)) << "not while its control is out of reach";
    EXPECT_FALSE(CardShows(s, texts->GetLocalizedValue(c.title)));
  }

  s.board->RepairScreenBreakage();
  s.Run(0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    engine::GameObject* control = c.control(s);
    ASSERT_NE(control, nullptr) << "its control shows";
    EXPECT_TRUE(HelpTip::Answers(control));
    EXPECT_TRUE(HelpTip::WasShown(c.bit)) << "the waiting hint is posted once its control is back";
    EXPECT_TRUE(CardShows(s, texts->GetLocalizedValue(c.title)));
  }
}

TEST(RefusalTest, TheFirstHintWaitsForThePopupsOverTheBoard) {
  RefusalScene s;
  s.board->Current_Have_Gold(0);
  s.Run(0.1);
  s.help->ClearData();
  s.data->local_save_data_.help_view_ = 0;
  StoryScene::BuildTutorial(*s.tutorial);  // with its pages, as the game has it
  s.tutorial->OpenTutorial();              // a first game opens with it
  s.board->Current_Have_Gold(100'000);
  s.Run(2);
  engine::GameObject* levelup = LitIcon(s, &Module::icon_levelup_);
  ASSERT_NE(levelup, nullptr);
  EXPECT_NE(s.Tap(*levelup), levelup) << "the tutorial takes the tap";
  EXPECT_FALSE(HelpTip::WasShown(HelpViewType::upgrade));

  s.tutorial->OnClickClose(true);
  s.Run(10);  // the next payout asks again
  EXPECT_TRUE(HelpTip::WasShown(HelpViewType::upgrade));
  EXPECT_TRUE(CardShows(s, LocalizationManager::Instance()->GetLocalizedValue("tutorial_tip_title_01")));
}

TEST(RefusalTest, TheBonusSwitchIsOutOfReachWhileTheScreenIsCracked) {
  RefusalScene s;
  BonusSwitch* bonus = s.board->bonus_switch_.Get();
  ASSERT_NE(bonus, nullptr);
  bonus->Appear();
  s.events->OnBoardErrorEvent(BreakdownType::Board_Screen_Breakage);
  s.Run(0.1);
  s.ui->help_board_->ClearData();
  s.ui->popup_notice_->gameObject().SetActive(false);
  engine::GameObject& object = bonus->gameObject();
  EXPECT_FALSE(object.GetComponent<engine::Button>()->IsInteractable()) << "looks out of reach";
  const auto* ring = object.Find("Look0/Ring")->GetComponent<engine::Graphic>();
  EXPECT_EQ(ring->Tint().a, engine::ColorBlock{}.disabled.a) << "in the disabled look";
  EXPECT_EQ(s.Tap(object), &object);
  EXPECT_TRUE(object.GetComponent<DisabledFeedback>()->Shaking());
  EXPECT_EQ(s.Notice(), LocalizationManager::Instance()->GetLocalizedValue(MainBoard::kScreenCrackedNotice));
  EXPECT_EQ(bonus->step_, 0) << "not caught";
  EXPECT_TRUE(bonus->Appear_State());

  s.board->RepairScreenBreakage();
  s.Run(0.1);
  EXPECT_EQ(ring->Tint().a, 1.f);
  s.Tap(object);
  EXPECT_EQ(bonus->step_, 1) << "caught once the screen is whole";
  EXPECT_FALSE(bonus->Appear_State());
}

TEST(RefusalTest, TheBonusSwitchNeverLiesOverTheBoardsControls) {
  RefusalScene s;
  s.board->Current_Have_Gold(1'000'000'000);  // the buy and level-up icons lit
  s.Run(0.1);
  s.ui->help_board_->ClearData();
  BonusSwitch* bonus = s.board->bonus_switch_.Get();
  ASSERT_NE(bonus, nullptr);
  int buy_icons = 0;
  for (int shown = 0; shown < 60; ++shown) {
    bonus->Appear();
    for (engine::GameObject* control : BoardControls(s)) {
      if (control == &bonus->gameObject() || control->Name() == "Booster" || control->Name() == "charge_button")
        continue;  // those two reach under the bottom bar
      buy_icons += control->Name() == "Buy";
      engine::GameObject* touch = control->Find("Touch");
      for (engine::GameObject* where : {control, touch ? touch : control}) {
        engine::SceneView::UpdateLayout(*s.scene);
        const engine::GameObject* hit = s.pointer->Raycast(engine::SceneView::ScreenRect(*where)->Center());
        ASSERT_NE(hit, nullptr);
        EXPECT_FALSE(hit->Path().starts_with(bonus->gameObject().Path()))
            << "over " << where->Path() << " at " << bonus->gameObject().transform().localPosition.x << ", "
            << bonus->gameObject().transform().localPosition.y;
      }
    }
    bonus->DisAppear();
  }
  EXPECT_GT(buy_icons, 0);
}

}  // namespace
