#pragma once

#include "engine/Handle.h"
#include "ui/SubPopupMenu.h"

// The settings sub-menu: notifications and sound switch on and off here (one
// of each pair of buttons shows), language and quality open their own lists.
class SettingSubPopupMenu : public SubPopupMenu {
 public:
  engine::Ref<engine::GameObject> notice_on_button;
  engine::Ref<engine::GameObject> notice_off_button;
  engine::Ref<engine::GameObject> sound_on_button;
  engine::Ref<engine::GameObject> sound_off_button;

  SettingSubPopupMenu() { popup_menu_type_ = SubMenuPopup::SubMenuPopup_Setting; }

  void ShowPopup() override;
  void UpdateButton();
  void OnClickLangaue();
  void OnClickNotication();
  void OnClickSound();
};
