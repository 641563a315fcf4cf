/*
 * Turns a press on a menu button into its action by two nested choices: OnClick picks the group
 * from menu_value_, and the group's method picks the action from menu_sub_value_. Many actions
 * just show or close a popup through the main menu. The save, load and review entries ask first
 * through Confirm, whose popup hands the answer back to a method of the button. Cloud saving and
 * loading then need a network and a signed-in account, and sign in on the way when there is none.
 * Pairs of values that no switch lists do nothing.
 */
#include "ui/MenuButtonType.h"

#include "data/Game_Data_Manager.h"
#include "data/Settings.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "events/Event_Manager.h"
#include "flow/Game_Manager.h"
#include "flow/Nix.h"
#include "platform/UrlOpener.h"
#include "services/AchievementsMgr.h"
#include "services/BadUserController.h"
#include "services/GameSvcMgr.h"
#include "ui/LocalizationManager.h"
#include "ui/MainMenu.h"
#include "ui/NormalPopup.h"
#include "ui/NoticeAutoHidePopup.h"
#include "ui/ReassemblePopup.h"
#include "ui/UI_Manager.h"

namespace {

using Sub = SubMenu_Button_Value;

// Null when no menu exists; Show and Close then do nothing.
MainMenu* Menu() { return MainMenu::Existing(); }

void Show(SubMenuPopup popup) {
  if (MainMenu* menu = Menu()) menu->ShowSubMenu(popup);
}

void Close(SubMenuPopup popup) {
  if (MainMenu* menu = Menu()) menu->CloseSubMenu(popup);
}

// A free function that needs no button, since the static cloud methods call it, also from sign-in
// callbacks. Without a UI manager or notice popup the message is dropped.
void Notice(const char* key) {
  auto* ui = UI_Manager::Existing();
  NoticeAutoHidePopup* notice = ui ? ui->popup_notice_.Get() : nullptr;
  if (notice)
    notice->OpenPopup(LocalizationManager::Instance()->GetLocalizedValue(key), MenuButtonType::kNoticeSeconds,
                      {0, 0, 0});
}

NormalPopup* Normal() {
  auto* ui = UI_Manager::Existing();
  return ui ? ui->popup_normal.Get() : nullptr;
}

}  // namespace

// The listeners hold a Ref and look the component up at each event instead of keeping this, so an
// event that comes after the component is gone does nothing.
void MenuButtonType::Start() {
  if (auto* button = gameObject().GetComponent<engine::Button>())
    button->OnClick().AddListener([self = engine::Ref<MenuButtonType>(this)] {
      if (MenuButtonType* b = self.Get()) b->OnClick();
    });
  if (auto* toggle = gameObject().GetComponent<engine::Toggle>())
    toggle->OnValueChanged().AddListener([self = engine::Ref<MenuButtonType>(this)](bool on) {
      if (MenuButtonType* b = self.Get()) b->OnChanged(on);
    });
}

// A toggle reports turning off as well as on. Acting only on the latter means that when one choice
// replaces another, just the new one runs its action.
void MenuButtonType::OnChanged(bool value) {
  if (value) OnClick();
}

void MenuButtonType::OnClick() {
  switch (menu_value_) {
    case MainMenu_Button_Value::History:
      OnClickHistory();
      break;
    case MainMenu_Button_Value::Status:
      OnClickStatus();
      break;
    case MainMenu_Button_Value::Setting:
      OnClickSetting();
      break;
    case MainMenu_Button_Value::Etc:
      OnClickETC();
      break;
    case MainMenu_Button_Value::Reassemble:
      OnClickReassemble();
      break;
    default:
      break;
  }
}

// None marks the button that opens the group's own popup, and Close the one that shuts it; the
// status, setting and etc groups follow the same scheme.
void MenuButtonType::OnClickHistory() {
  switch (menu_sub_value_) {
    case Sub::None:
      Show(SubMenuPopup::SubMenuPopup_History);
      break;
    case Sub::Achievement:
      if (auto* achievements = AchievementsMgr::Existing()) achievements->ShowAhievementsBoard();
      break;
    case Sub::Ranking:
      if (auto* achievements = AchievementsMgr::Existing()) achievements->ShowLeaderboardUI();
      break;
    case Sub::Close:
      Close(SubMenuPopup::SubMenuPopup_History);
      break;
    default:
      break;
  }
}

void MenuButtonType::OnClickStatus() {
  switch (menu_sub_value_) {
    case Sub::None:
      Show(SubMenuPopup::SubMenuPopup_Status);
      break;
    case Sub::PhoneInfo:
      Show(SubMenuPopup::SubMenuPopup_BoardInfo);
      break;
    case Sub::DevelopInfo:
      Show(SubMenuPopup::SubMenuPopup_Develop_History);
      break;
    case Sub::Close:
      Close(SubMenuPopup::SubMenuPopup_Status);
      break;
    // Popups opened from inside the group have close values of their own, because Close stands for
    // the group's popup.
    case Sub::Close_BoardInfo:
      Close(SubMenuPopup::SubMenuPopup_BoardInfo);
      break;
    case Sub::Close_DevelopHistory:
      Close(SubMenuPopup::SubMenuPopup_Develop_History);
      break;
    default:
      break;
  }
}

void MenuButtonType::SetLanguage(int language) {
  auto* data = Game_Data_Manager::Instance();
  data->local_save_data_.selected_language_ = language;
  // Kept at once: a choice made in the menu should not wait for the next save.
  data->local_save_data_.SaveData();
  // Has to come before the lookups below, so that the notice already reads in the language just
  // chosen.
  LocalizationManager::Instance()->ChangeLanguage(language);
  if (NormalPopup* popup = Normal()) {
    auto* texts = LocalizationManager::Instance();
    // The normal popup is shared with Confirm; an answer callback left from an earlier question
    // must not be run by this notice's button.
    popup->ad_onclicked_ = nullptr;
    popup->OpenPopup(texts->GetLocalizedValue("game_option_notice_title"),
                     texts->GetLocalizedValue("game_option_notice_msg"), Popup_Button_Type::Button_One, "", "", "");
  }
}

// The new value is stored before UpdateGameQulity, which is not told the choice as an argument.
void MenuButtonType::SetQuality(bool high) {
  auto* data = Game_Data_Manager::Instance();
  data->local_save_data_.qulity_high_ = high;
  data->local_save_data_.SaveData();
  Game_Manager::Instance()->UpdateGameQulity();
}

void MenuButtonType::OnClickSetting() {
  switch (menu_sub_value_) {
    case Sub::None:
      Show(SubMenuPopup::SubMenuPopup_Setting);
      break;
    // The numbers are Localization_Type values: 0 Korean, 1 English, 2 Japanese. ChangeLanguage
    // ignores others, but SetLanguage would already have saved them.
    case Sub::Language_Korea:
      SetLanguage(0);
      break;
    case Sub::Language_English:
      SetLanguage(1);
      break;
    case Sub::Language_Japan:
      SetLanguage(2);
      break;
    case Sub::Close:
      Close(SubMenuPopup::SubMenuPopup_Setting);
      break;
    case Sub::Close_Lang:
      Close(SubMenuPopup::SubMenuPopup_Lang);
      break;
    case Sub::Qulity_Hi:
      SetQuality(true);
      break;
    case Sub::Qulity_Low:
      SetQuality(false);
      break;
    case Sub::Qulity_Option:
      Show(SubMenuPopup::SubMenuPopup_Qulity);
      break;
    case Sub::Close_Qulity:
      Close(SubMenuPopup::SubMenuPopup_Qulity);
      break;
    default:
      break;
  }
}

// title and text are keys that are looked up here, while yes and no go to the popup just as they
// were passed. For the save entry, an answer of true arrives as OnClickSave(true) and leads on to
// SaveWithCloud; false ends there.
void MenuButtonType::Confirm(const char* title, const char* text, const char* yes, const char* no,
                             void (MenuButtonType::*answer)(bool)) {
  NormalPopup* popup = Normal();
  if (!popup) return;
  auto* texts = LocalizationManager::Instance();
  // Set before the popup opens, replacing the previous question's callback. The Ref makes a late
  // answer harmless when the button no longer exists.
  popup->ad_onclicked_ = [self = engine::Ref<MenuButtonType>(this), answer](bool ok) {
    if (MenuButtonType* b = self.Get()) (b->*answer)(ok);
  };
  popup->OpenPopup(texts->GetLocalizedValue(title), texts->GetLocalizedValue(text), Popup_Button_Type::Button_Two, yes,
                   no, "");
}

void MenuButtonType::OnClickETC() {
  switch (menu_sub_value_) {
    case Sub::None:
      Show(SubMenuPopup::SubMenuPopup_Etc);
      break;
    case Sub::Login:
      // One button serves both ways: it signs out when signed in, and in otherwise.
      if (auto* service = GameSvcMgr::Existing()) {
        if (service->IsLogin())
          service->Logout();
        else
          service->Login();
      }
      break;
    case Sub::Save:
      Confirm("popup_save_title", "popup_save_msg", "popup_yes", "popup_no", &MenuButtonType::OnClickSave);
      break;
    case Sub::Review:
      Confirm("popup_review_title", "popup_review_desc", "popup_review_btn", "popup_cancel",
              &MenuButtonType::OnClickReview);
      break;
    case Sub::Help:
      Show(SubMenuPopup::SubMenuPopup_Help);
      break;
    case Sub::Close:
      Close(SubMenuPopup::SubMenuPopup_Etc);
      break;
    case Sub::Close_Help:
      Close(SubMenuPopup::SubMenuPopup_Help);
      break;
    case Sub::Load:
      Confirm("popup_load_title", "popup_load_msg", "popup_yes", "popup_no", &MenuButtonType::OnClickLoad);
      break;
    case Sub::Coupon:
      Show(SubMenuPopup::SubMenuPopup_Coupon);
      break;
    case Sub::Close_Coupon:
      Close(SubMenuPopup::SubMenuPopup_Coupon);
      break;
    case Sub::Use_Coupon:
      OnClickUseCoupon();
      break;
    default:
      break;
  }
}

// This group has a single action, so menu_sub_value_ is not consulted. The popup comes from the UI
// manager, not from the main menu's list.
void MenuButtonType::OnClickReassemble() {
  auto* ui = UI_Manager::Existing();
  if (ReassemblePopup* popup = ui ? ui->popup_reassemble_.Get() : nullptr) popup->OpenPopup();
}

// The input field is searched for under the button's parent, so the button has to stay a direct
// child of the object that holds the field.
void MenuButtonType::OnClickUseCoupon() {
  engine::GameObject* parent = gameObject().Parent();
  auto* field = parent ? parent->GetComponentInChildren<engine::InputField>(true) : nullptr;
  if (!field) return;
  auto* events = Event_Manager::Existing();
  // Emptied only when the code was accepted; a refused one stays in the field to be corrected.
  if (events && events->ReceiveItemByCoupon(field->GetText())) field->SetText("");
}

void MenuButtonType::OnClickSave(bool save) {
  if (save) SaveWithCloud();
}

// The network is checked first, so being offline gives a notice instead of a sign-in attempt.
// Without a game service the call ends silently, with no save at all.
void MenuButtonType::SaveWithCloud() {
  if (!Nix::IsConnectedNetwork()) {
    Notice("save_network_fail");
    return;
  }
  auto* service = GameSvcMgr::Existing();
  if (!service) return;
  // Captures nothing, so the sign-in callback can carry a copy and run it after this call has
  // returned.
  auto save = [] { Game_Data_Manager::Instance()->SaveGameDataAll(true, true); };
  if (service->IsLogin()) {
    save();
    return;
  }
  service->Login([save](bool ok) {
    if (!ok) {
      Notice("save_msg_fail");
      return;
    }
    save();
    // Runs only after a fresh sign-in; the branch for an account already signed in returns before
    // it.
    if (auto* bad = BadUserController::Existing()) bad->CheckBadUser();
  });
}

// Saves directly, without the question, the network check or the sign-in of SaveWithCloud.
void MenuButtonType::OnSave() { Game_Data_Manager::Instance()->SaveGameDataAll(true, true); }

void MenuButtonType::OnClickLoad(bool load) {
  if (load) LoadWithCloud();
}

// Takes the same steps as SaveWithCloud, with a reload in place of the save. A failed sign-in
// returns before OnReload, so the running game keeps its current data.
void MenuButtonType::LoadWithCloud() {
  if (!Nix::IsConnectedNetwork()) {
    Notice("load_network_fail");
    return;
  }
  auto* service = GameSvcMgr::Existing();
  if (!service) return;
  if (service->IsLogin()) {
    Game_Manager::Instance()->OnReload();
    return;
  }
  service->Login([](bool ok) {
    if (!ok) {
      Notice("load_msg_fail");
      return;
    }
    Game_Manager::Instance()->OnReload();
    if (auto* bad = BadUserController::Existing()) bad->CheckBadUser();
  });
}

void MenuButtonType::OnClickReview(bool review) {
  if (!review) return;
  // An empty address in the settings turns a yes into no action.
  const std::string& url = Settings::Get().review_url;
  if (!url.empty()) platform::UrlOpener::Current().Open(url);
}
