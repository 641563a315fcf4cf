#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "ui/ButtonClickedEvent.h"
#include "ui/Popup_Button_Type.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class GenerationImage;
class LocalizedText;

// The confirmation popup: a title, a text and up to two buttons chosen by a
// Popup_Button_Type. A caller sets ad_onclicked_ first, then opens it; a
// button hides the popup and then answers. One panel, reused by every caller
// (the last one wins).
class NormalPopup : public engine::Component {
 public:
  engine::Ref<engine::Text> text_title_;
  engine::Ref<engine::Text> text_content_;
  engine::Ref<engine::Text> text_ad_;
  // Captions; each button is its caption's parent object.
  engine::Ref<LocalizedText> text_yes_;
  engine::Ref<LocalizedText> text_no_;
  engine::Ref<LocalizedText> text_ok_;
  engine::Ref<LocalizedText> text_no_blue_;
  engine::Ref<LocalizedText> text_yes_blue_;
  engine::Ref<engine::GameObject> popup_back_;
  ButtonClickedEvent ad_onclicked_;
  bool reopened_ = false;
  // Icons on the buttons: picture 0 is the advertisement, 1 the gem.
  engine::Ref<GenerationImage> image_yes_blue_ad_;
  engine::Ref<GenerationImage> image_yes_ad_;
  engine::Ref<GenerationImage> image_no_blue_ad_;
  engine::Ref<GenerationImage> image_no_ad_;

  // The close cross, shown when the popup offers something for gems or an
  // advertisement (closing answers nobody); may be unassigned.
  engine::Ref<engine::GameObject> close_button_;
  // Looks over a button's plate, so that an action has its colour in every
  // popup: the advertisement's orange on yes or no, the gem's blue on yes.
  // Each may be unassigned.
  engine::Ref<engine::GameObject> yes_ad_look_;
  engine::Ref<engine::GameObject> yes_gem_look_;
  engine::Ref<engine::GameObject> no_ad_look_;

  static constexpr int kAdIcon = 0;
  static constexpr int kGemIcon = 1;

  // Texts already localized; ok and cancel are caption keys ("" keeps a caption).
  void OpenPopup(const std::string& title, const std::string& content, Popup_Button_Type type, const std::string& ok,
                 const std::string& cancel, const std::string& ad_text);
  // Hides at once; no answer is given.
  void HidePopup();
  void ResetButtons();
  void OpenEffect();
  void SetButtonText(LocalizedText* button_text, const std::string& name);

  // Yes, blue yes and OK answer true; no and blue no answer false.
  void OnClickOK();
  void OnClickBlueOK();
  void OnOk();
  void OnClickNo();
  void OnClickBlueNo();

  bool IsShown() const;

 private:
  void Answer(bool ok);
};
