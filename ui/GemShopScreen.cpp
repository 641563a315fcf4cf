/*
 * Counts and logs each request for the gem shop and tells the player through the normal popup that
 * it is closed.
 */
#include "ui/GemShopScreen.h"

#include "engine/Log.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/UI_Manager.h"

void GemShopScreen::Open() {
  ++open_count_;
  engine::Log::Info("gem shop asked for; it is not open yet");
  NormalPopup* popup = UI_Manager::Instance()->popup_normal.Get();
  if (!popup) return;
  auto* texts = LocalizationManager::Instance();
  // The popup is shared, so a handler set for an earlier message must not stay attached to this
  // one.
  popup->ad_onclicked_ = nullptr;
  popup->OpenPopup(texts->GetLocalizedValue("ui_gem_shop"), texts->GetLocalizedValue("ui_gem_shop_closed"),
                   Popup_Button_Type::Button_One, "popup_ok", "", "");
}
