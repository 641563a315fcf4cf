/*
 * Turns the way a rewarded video ended into a one-button message and a flag, so a caller tests the
 * flag before it grants the reward.
 */
#include "ui/AdVideoMessage.h"

#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/Popup_Button_Type.h"
#include "ui/UI_Manager.h"

void ShowOkMessage(const char* title_key, const char* text_key) {
  auto* ui = UI_Manager::Existing();
  NormalPopup* popup = ui ? ui->popup_normal.Get() : nullptr;
  if (!popup) return;
  auto* texts = LocalizationManager::Instance();
  // A handler set on this popup earlier would otherwise still be attached when the message opens.
  popup->ad_onclicked_ = nullptr;
  popup->OpenPopup(texts->GetLocalizedValue(title_key), texts->GetLocalizedValue(text_key),
                   Popup_Button_Type::Button_One, "popup_ok", "", "");
}

bool ShowAdVideoFailure(RewardedVideoCloseType type) {
  switch (type) {
    case RewardedVideoCloseType::complete:
      return false;
    case RewardedVideoCloseType::close:
      ShowOkMessage("popup_ad_force_close", "popup_ad_force_close_msg");
      return true;
    case RewardedVideoCloseType::load_fail:
      ShowOkMessage("popup_ad_error_title", "popup_ad_error_notice");
      return true;
    case RewardedVideoCloseType::requesting:
      ShowOkMessage("ad_video_request_title", "ad_video_request_msg");
      return true;
  }
  // Reached only by a value outside the four cases: no message appears, but it still counts as a
  // failure.
  return true;
}
