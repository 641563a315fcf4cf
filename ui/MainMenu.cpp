/*
 * Slides the main menu's panel in and out and governs the popups opened from it. Pointer events
 * end in Open or Close, which flip opened at once while a tween moves the panel; after a slide
 * out, the tween's completion gives the handle and the help board back. Popups are reached through
 * submenus_, which Start builds, so lookups find nothing before that.
 */
#include "ui/MainMenu.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiImage.h"
#include "ui/ListViewHelpBoard.h"
#include "ui/SubPopupMenu.h"
#include "ui/UI_Manager.h"

void MainMenu::Start() {
  picking_point_ = {0, 0};
  submenus_.clear();
  for (auto& popup : sub_popups_)
    if (popup) submenus_.emplace_back(popup->popup_menu_type_, popup);
  if (engine::GameObject* target = move_target_.Get()) target->SetActive(false);
  if (engine::GameObject* dim = dim_.Get()) dim->SetActive(false);
  // An image assigned in the scene wins; the handle's own is the fallback.
  if (!img_) img_ = gameObject().GetComponent<engine::UiImage>();
  if (engine::GameObject* shop = shop_button_.Get()) shop->SetActive(true);
}

// Does not go through Close, whose slide would leave the panel active until the tween completes.
// The tween is killed first so that it cannot move the panel off closed_x_ again.
void MainMenu::OnDisable() {
  CoverHelpBoard(false);
  for (auto& [type, popup] : submenus_)
    if (popup && popup->IsShown()) popup->ClosePopup();
  opened = false;
  down_ = false;
  if (engine::GameObject* target = move_target_.Get()) {
    engine::Tweens::Kill(target);
    target->transform().localPosition.x = closed_x_;
    target->SetActive(false);
  }
  if (engine::GameObject* dim = dim_.Get()) dim->SetActive(false);
  HandleEnabled(true);
}

SubPopupMenu* MainMenu::Find(SubMenuPopup menu) const {
  for (auto& [type, popup] : submenus_)
    if (type == menu) return popup.Get();
  return nullptr;
}

// The hint cards sit on the popup canvas, above the panel: while the menu is
// open they would stand over it.
void MainMenu::CoverHelpBoard(bool covered) {
  UI_Manager* ui = UI_Manager::Existing();
  if (ListViewHelpBoard* board = ui ? ui->help_board_.Get() : nullptr) board->SetCovered(covered);
}

// The handle takes no touch while the menu is open (its picture is gone too).
void MainMenu::HandleEnabled(bool enabled) {
  // img_ may be an image on another object, so the touch area is looked up separately on this one.
  if (engine::UiImage* image = img_.Get()) image->SetColor({1, 1, 1, enabled ? 1.f : 0.f});
  if (auto* area = gameObject().GetComponent<engine::UiImage>()) area->SetRaycastTarget(enabled);
}

void MainMenu::Open() {
  opened = true;
  if (engine::GameObject* target = move_target_.Get()) {
    engine::Tweens::Kill(target);
    // A panel caught sliding out is still active and turns back from where it stands; only an
    // inactive one starts from closed_x_.
    if (!target->ActiveSelf()) target->transform().localPosition.x = closed_x_;
    engine::Vec3 to = target->transform().localPosition;
    to.x = open_x_;
    engine::Tweens::LocalMove(target, to, kSlideSeconds);
    target->SetActive(true);
  }
  if (engine::GameObject* dim = dim_.Get()) dim->SetActive(true);
  HandleEnabled(false);
  CoverHelpBoard(true);
}

void MainMenu::Close() {
  CloseAllPopup();
  opened = false;
  if (engine::GameObject* dim = dim_.Get()) dim->SetActive(false);
  engine::GameObject* target = move_target_.Get();
  // Without a visible panel there is no slide to wait for, so the handle and the board come back
  // here.
  if (!target || !target->ActiveSelf()) {
    HandleEnabled(true);
    CoverHelpBoard(false);
    return;
  }
  engine::Tweens::Kill(target);
  engine::Vec3 to = target->transform().localPosition;
  to.x = closed_x_;
  engine::Tweens::LocalMove(target, to, kSlideSeconds).OnComplete([self = engine::Ref<MainMenu>(this)] {
    MainMenu* menu = self.Get();
    // The menu may be gone, or open again, when the slide ends; then the panel must not be
    // switched off.
    if (!menu || menu->opened) return;
    if (engine::GameObject* panel = menu->move_target_.Get()) panel->SetActive(false);
    menu->HandleEnabled(true);
    menu->CoverHelpBoard(false);  // once the panel has slid away
  });
}

void MainMenu::OnPointerDown(engine::PointerEventData& data) {
  picking_point_ = data.position;
  down_ = true;
}

// Pressed at x 100 and released at 115, dx is 15 and a closed menu opens; at 85 an open one
// closes. A move of exactly 10 or less does nothing here and counts as a tap in OnPointerClick.
void MainMenu::OnPointerUp(engine::PointerEventData& data) {
  down_ = false;
  const float dx = data.position.x - picking_point_.x;
  if (dx > kSwipe && !opened)
    Open();
  else if (dx < -kSwipe && opened)
    Close();
}

void MainMenu::OnPointerClick(engine::PointerEventData& data) {
  // A swipe that ends on the handle was already taken by the release.
  if (std::fabs(data.position.x - picking_point_.x) > kSwipe) return;
  if (opened)
    Close();
  else
    Open();
}

// A type that is not in submenus_ matches nothing, so the call just closes every popup.
void MainMenu::ShowSubMenu(SubMenuPopup open_menu) {
  for (auto& [type, popup] : submenus_) {
    if (!popup) continue;
    if (type == open_menu) {
      popup->ShowPopup();
      // Over whatever popup opened before it.
      popup->gameObject().SetAsLastSibling();
    } else
      popup->ClosePopup();
  }
}

void MainMenu::CloseSubMenu(SubMenuPopup close_menu) {
  SubPopupMenu* popup = Find(close_menu);
  if (!popup) return;
  // The typed code is dropped, so the coupon popup does not come back with old text in it.
  if (close_menu == SubMenuPopup::SubMenuPopup_Coupon)
    if (auto* field = popup->gameObject().GetComponentInChildren<engine::InputField>(true)) field->SetText("");
  popup->ClosePopup();
}

bool MainMenu::OpenedSubMenu(SubMenuPopup open_menu) const {
  SubPopupMenu* popup = Find(open_menu);
  return popup && popup->IsShown();
}

const engine::GameObject* MainMenu::OpenSubMenu() const {
  for (const auto& [type, popup] : submenus_)
    if (popup && popup->IsShown()) return &popup->gameObject();
  return nullptr;
}

// Takes away one layer per call: with a popup shown over the open menu, the first call closes the
// popup, and the next, once that popup no longer counts as shown, slides the menu out. False means
// nothing was left to close.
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

// Goes through CloseSubMenu rather than ClosePopup, so the coupon field is emptied here too.
void MainMenu::CloseAllPopup() {
  for (auto& [type, popup] : submenus_)
    if (popup && popup->IsShown()) CloseSubMenu(type);
}
