#include "ui/NormalPopup.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "ui/LocalizedText.h"

namespace {

void ShowButton(const engine::Ref<LocalizedText>& caption, bool show) {
  if (LocalizedText* text = caption.Get())
    if (engine::GameObject* button = text->gameObject().Parent()) button->SetActive(show);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.Get()) t->SetText(text);
}

}  // namespace

bool NormalPopup::IsShown() const { return gameObject().ActiveInHierarchy(); }

void NormalPopup::OpenPopup(const std::string& title, const std::string& content, Popup_Button_Type type,
                            const std::string& ok, const std::string& cancel, const std::string& ad_text) {
  if (engine::GameObject* back = popup_back_.Get()) {
    back->SetActive(true);
    back->SetAsLastSibling();
  }
  gameObject().SetActive(true);
  gameObject().SetAsLastSibling();
  SetText(text_title_, title);
  SetText(text_content_, content);
  SetText(text_ad_, ad_text);
  ResetButtons();

  LocalizedText* positive = nullptr;
  LocalizedText* negative = nullptr;
  switch (type) {
    case Popup_Button_Type::Button_One:
      positive = text_ok_.Get();
      break;
    case Popup_Button_Type::Button_Two:
    case Popup_Button_Type::Button_Two_Ad:
    case Popup_Button_Type::Button_Two_Gem:
      positive = text_yes_.Get();
      negative = text_no_.Get();
      break;
    case Popup_Button_Type::Button_Two_No_Blue:
      positive = text_yes_.Get();
      negative = text_no_blue_.Get();
      break;
    case Popup_Button_Type::Button_Two_Yes_Blue:
    case Popup_Button_Type::Button_Two_Gem_AD:
      positive = text_yes_blue_.Get();
      negative = text_no_.Get();
      break;
  }
  if (positive) {
    ShowButton(positive, true);
    SetButtonText(positive, ok);
  }
  if (negative) {
    ShowButton(negative, true);
    SetButtonText(negative, cancel);
  }
  OpenEffect();
}

void NormalPopup::ResetButtons() {
  for (auto* caption : {&text_yes_, &text_yes_blue_, &text_no_, &text_no_blue_, &text_ok_}) ShowButton(*caption, false);
}

void NormalPopup::OpenEffect() {
  engine::GameObject* panel = &gameObject();
  engine::Tweens::Kill(panel, true);
  if (auto* group = panel->GetComponent<engine::CanvasGroup>()) {
    group->SetAlpha(0);
    engine::Tweens::Alpha(group, 1, kOpenSeconds);
  }
  panel->transform().localScale = {0, 0};
  engine::Tweens::Scale(panel, {1, 1, 1}, kOpenSeconds);
}

void NormalPopup::SetButtonText(LocalizedText* button_text, const std::string& name) {
  if (button_text && !name.empty()) button_text->UpdateKey(name);
}

void NormalPopup::HidePopup() {
  for (auto* caption : {&text_yes_, &text_no_, &text_ok_})
    if (LocalizedText* text = caption->Get()) text->Resetkey();
  ad_onclicked_ = nullptr;
  engine::Tweens::Kill(&gameObject(), true);
  gameObject().SetActive(false);
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(false);
}

void NormalPopup::Answer(bool ok) {
  // Hidden and cleared first, so the answer may open this popup again.
  ButtonClickedEvent callback = std::move(ad_onclicked_);
  HidePopup();
  if (callback) callback(ok);
}

void NormalPopup::OnClickOK() { Answer(true); }
void NormalPopup::OnClickBlueOK() { Answer(true); }
void NormalPopup::OnOk() { Answer(true); }
void NormalPopup::OnClickNo() { Answer(false); }
void NormalPopup::OnClickBlueNo() { Answer(false); }
