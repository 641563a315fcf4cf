/*
 * While open, compares the sign-in state with the remembered islogin_ at each fixed step and
 * rewrites the caption only when it has changed.
 */
#include "ui/EtcSubPopupMenu.h"

#include "services/GameSvcMgr.h"
#include "ui/LocalizedText.h"

namespace {
bool SignedIn() {
  auto* service = GameSvcMgr::Existing();
  return service && service->IsLogin();
}
}  // namespace

void EtcSubPopupMenu::ShowPopup() {
  gameObject().SetActive(true);
  opened_ = true;
  // Remembered at opening, so FixedUpdate reacts only to later changes.
  islogin_ = SignedIn();
  UpdateText();
}

void EtcSubPopupMenu::ClosePopup() {
  gameObject().SetActive(false);
  opened_ = false;
}

void EtcSubPopupMenu::UpdateText() {
  if (LocalizedText* caption = login_text_.Get()) caption->UpdateKey(SignedIn() ? "menu_etc_logout" : "menu_etc_login");
}

void EtcSubPopupMenu::FixedUpdate() {
  if (!opened_) return;
  const bool now = SignedIn();
  if (now == islogin_) return;
  UpdateText();
  islogin_ = now;
}
