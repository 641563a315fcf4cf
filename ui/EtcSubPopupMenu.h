#pragma once

#include "engine/Handle.h"
#include "ui/SubPopupMenu.h"

class LocalizedText;

// The "other" sub-menu: sign-in, cloud save and load, review, help, coupon.
// The sign-in button's caption follows the sign-in state while it shows.
class EtcSubPopupMenu : public SubPopupMenu {
 public:
  bool opened_ = false;
  bool islogin_ = true;
  engine::Ref<LocalizedText> login_text_;
  engine::Ref<engine::GameObject> coupon_btn_;

  EtcSubPopupMenu() { popup_menu_type_ = SubMenuPopup::SubMenuPopup_Etc; }

  void ShowPopup() override;
  void ClosePopup() override;
  void UpdateText();

 protected:
  void FixedUpdate() override;
};
