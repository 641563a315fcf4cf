#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "ui/SubMenuPopup.h"

// Base of the main menu's sub-menu popups: one panel each, shown and closed
// by the menu.
class SubPopupMenu : public engine::Component {
 public:
  SubMenuPopup popup_menu_type_ = SubMenuPopup::SubMenuPopup_None;

  virtual void ShowPopup() { gameObject().SetActive(true); }
  virtual void ClosePopup() { gameObject().SetActive(false); }
  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
};
