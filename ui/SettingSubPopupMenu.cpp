/*
 * Keeps the on and off buttons for sound and notifications in step with the saved settings. A tap
 * on either flips the stored value, passes it to the running manager if there is one, and ends in
 * UpdateButton, which reads the settings again to choose the buttons. The language button only
 * toggles its own sub-menu in the main menu.
 */
#include "ui/SettingSubPopupMenu.h"

#include "data/Game_Data_Manager.h"
#include "services/Notification_Manager.h"
#include "services/SoundManager.h"
#include "ui/MainMenu.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& button, bool shown) {
  if (engine::GameObject* object = button.Get()) object->SetActive(shown);
}
}  // namespace

void SettingSubPopupMenu::ShowPopup() {
  gameObject().SetActive(true);
  UpdateButton();
}

void SettingSubPopupMenu::UpdateButton() {
  const Game_Local_Save_Data& settings = Game_Data_Manager::Instance()->local_save_data_;
  for (auto* button : {&notice_on_button, &notice_off_button, &sound_on_button, &sound_off_button})
    Show(*button, false);
  Show(settings.play_sound_ != 0 ? sound_on_button : sound_off_button, true);
  Show(settings.active_notication_ ? notice_on_button : notice_off_button, true);
}

void SettingSubPopupMenu::OnClickSound() {
  auto* data = Game_Data_Manager::Instance();
  Game_Local_Save_Data& settings = data->local_save_data_;
  const bool on = settings.play_sound_ == 0;
  // The setting is a number, not a flag: 0 becomes 100, and any other value, such as 100, becomes
  // 0.
  settings.play_sound_ = on ? 100 : 0;
  // Kept at once: a choice made in the menu should not wait for the next save.
  settings.SaveData();
  if (auto* sound = SoundManager::Existing()) {
    sound->enable_sound_ = on;
    sound->UpdateSoundEntity();
    // Music already playing is left to go on rather than started again.
    if (on && !sound->IsPlayBGM()) sound->PlayBGM();
  }
  UpdateButton();
}

void SettingSubPopupMenu::OnClickNotication() {
  Game_Local_Save_Data& settings = Game_Data_Manager::Instance()->local_save_data_;
  const bool on = !settings.active_notication_;
  // The manager keeps the option and cancels what is scheduled when it goes off.
  if (auto* notices = Notification_Manager::Existing()) {
    notices->SetNoticationOption(on);
  } else {
    // With no manager the option is stored and saved here, so the choice is kept all the same.
    settings.active_notication_ = on;
    settings.SaveData();
  }
  UpdateButton();
}

void SettingSubPopupMenu::OnClickLangaue() {
  MainMenu* menu = MainMenu::Existing();
  if (!menu) return;
  if (menu->OpenedSubMenu(SubMenuPopup::SubMenuPopup_Lang))
    menu->CloseSubMenu(SubMenuPopup::SubMenuPopup_Lang);
  else
    menu->ShowSubMenu(SubMenuPopup::SubMenuPopup_Lang);
}
