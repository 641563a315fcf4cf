/*
 * Opens and closes the menu panel and the popups under it. Start pairs the popups with their
 * types, and the other methods work on that list, so before Start no popup is found.
 */
#include "ui/MainMenu.h"

#include "engine/GameObject.h"
#include "ui/SubPopupMenu.h"

void MainMenu::Start() {
  submenus_.clear();
  for (auto& popup : sub_popups_)
    if (popup) submenus_.emplace_back(popup->popup_menu_type_, popup);
  if (engine::GameObject* target = move_target_.Get()) target->SetActive(false);
}

SubPopupMenu* MainMenu::Find(SubMenuPopup menu) const {
  // When two popups share a type, the first in the list answers.
  for (auto& [type, popup] : submenus_)
    if (type == menu) return popup.Get();
  return nullptr;
}

void MainMenu::Open() {
  opened = true;
  if (engine::GameObject* target = move_target_.Get()) target->SetActive(true);
}

void MainMenu::Close() {
  CloseAllPopup();
  opened = false;
  if (engine::GameObject* target = move_target_.Get()) target->SetActive(false);
}

void MainMenu::ShowSubMenu(SubMenuPopup open_menu) {
  // The requested popup opens and those of other types close in the same pass, so a type that is
  // not listed just closes them all.
  for (auto& [type, popup] : submenus_) {
    if (!popup) continue;
    if (type == open_menu)
      popup->ShowPopup();
    else
      popup->ClosePopup();
  }
}

void MainMenu::CloseSubMenu(SubMenuPopup close_menu) {
  if (SubPopupMenu* popup = Find(close_menu)) popup->ClosePopup();
}

bool MainMenu::OpenedSubMenu(SubMenuPopup open_menu) const {
  SubPopupMenu* popup = Find(open_menu);
  return popup && popup->IsShown();
}

// Popups go before the menu itself, one step a call; false means nothing was open.
bool MainMenu::CloseTopPopup() {
  for (auto& [type, popup] : submenus_) {
    if (popup && popup->IsShown()) {
      CloseSubMenu(type);
      return true;
    }
  }
  if (opened) {
    Close();
    return true;
  }
  return false;
}

void MainMenu::CloseAllPopup() {
  for (auto& [type, popup] : submenus_)
    if (popup && popup->IsShown()) CloseSubMenu(type);
}
