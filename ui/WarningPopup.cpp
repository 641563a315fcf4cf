/*
 * Fills and shows a popup with three choices, each backed by a callback that the caller supplies.
 * Opening writes the texts and leaves the callbacks alone, so they must already be set. Each click
 * handler ends in HidePopup, which also clears all three callbacks.
 */
#include "ui/WarningPopup.h"

#include "data/CommonValue.h"
#include "engine/GameObject.h"
#include "engine/TextFormat.h"
#include "engine/ui/Text.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizedText.h"
#include "ui/PopupEffect.h"

bool WarningPopup::IsShown() const { return gameObject().ActiveInHierarchy(); }

void WarningPopup::OpenPopup(const std::string& title, const std::string& content, int32_t /*warnning_type*/,
                             const std::string& normal) {
  gameObject().SetActive(true);
  PopupEffect::BringToFront(gameObject(), popup_back_.Get());
  if (engine::Text* t = text_title_.Get()) t->SetText(title);
  if (engine::Text* t = text_content_.Get()) t->SetText(content);
  if (engine::Text* t = text_ad_.Get()) {
    // The line is built in CommonValue's shared string, so whatever that held is lost. The gem
    // cost is read at each opening and a later change does not reach an open popup.
    CommonValue& common = Singleton<CommonValue>::Instance();
    common.ClearString();
    common.my_stringbuilder_ =
        engine::FormatIndexed(LocalizationManager::Instance()->GetLocalizedValue("jewel_ad_message_05"),
                              {std::to_string(common.ad_panel_gem_cost_)});
    t->SetText(common.my_stringbuilder_);
  }
  // An empty key keeps the caption, as the normal popup's captions do.
  if (LocalizedText* caption = normal_text_.Get(); caption && !normal.empty()) caption->UpdateKey(normal);
  PopupEffect::PopIn(gameObject());
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(true);
}

void WarningPopup::HidePopup() {
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(false);
  // Callbacks last for one showing. Empty lambdas replace them, which releases their captures and
  // keeps them callable.
  gemcallback_ = [] {};
  adcallback = [] {};
  normalcallback = [] {};
  gameObject().SetActive(false);
}

// Each callback runs from a copy: it may set new callbacks (and open the popup
// again) while it runs.
void WarningPopup::OnClickUseGem() {
  auto callback = gemcallback_;
  // Calling an empty std::function would throw, hence the test.
  if (callback) callback();
  HidePopup();
}

void WarningPopup::OnClickWatchAd() {
  auto callback = adcallback;
  if (callback) callback();
  HidePopup();
}

void WarningPopup::OnClickNormal() {
  auto callback = normalcallback;
  if (callback) callback();
  HidePopup();
}
