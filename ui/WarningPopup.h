#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class LocalizedText;

// The three-choice repair popup: pay gems, watch an advertisement, or the
// plain choice. The caller sets all three callbacks, then opens it; a button
// runs its callback first and then hides the popup (so a callback that opens
// this popup again has it closed by that hide).
class WarningPopup : public engine::Component {
 public:
  engine::Ref<engine::Text> text_title_;
  engine::Ref<engine::Text> text_content_;
  engine::Ref<engine::Text> text_ad_;
  std::function<void()> gemcallback_ = [] {};
  std::function<void()> adcallback = [] {};
  std::function<void()> normalcallback = [] {};
  engine::Ref<engine::GameObject> popup_back_;  // may be unassigned
  engine::Ref<LocalizedText> normal_text_;      // caption of the plain button; may be unassigned

  // title and content already localized; normal is the plain button's caption
  // key. warnning_type (the breakdown's type) is accepted and not used.
  void OpenPopup(const std::string& title, const std::string& content, int32_t warnning_type,
                 const std::string& normal);
  void HidePopup();
  void OnClickUseGem();
  void OnClickWatchAd();
  void OnClickNormal();

  bool IsShown() const;
};
