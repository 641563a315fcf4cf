/*
 * Drives one shared panel through a cycle of open, answer and hide. OpenPopup fills the texts,
 * clears the buttons the previous opening left, picks at most one positive and one negative button
 * from the type and starts the pop-in. A tap goes through Answer, which takes the stored callback,
 * hides the panel and only then calls back with true or false. The callback has to be set before
 * opening, since opening neither takes nor clears it.
 */
#include "ui/NormalPopup.h"

#include "board/GenerationImage.h"
#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "ui/LocalizedText.h"
#include "ui/PopupEffect.h"

namespace {

// The button is reached as the parent of its caption, so an unassigned caption or one without a
// parent is skipped.
void ShowButton(const engine::Ref<LocalizedText>& caption, bool show) {
  if (LocalizedText* text = caption.Get())
    if (engine::GameObject* button = text->gameObject().Parent()) button->SetActive(show);
}

void ShowIcon(const engine::Ref<GenerationImage>& icon, bool show, int picture = 0) {
  GenerationImage* image = icon.Get();
  if (!image) return;
  image->gameObject().SetActive(show);
  if (show) image->DrawImage(picture, false, false);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.Get()) t->SetText(text);
}

}  // namespace

bool NormalPopup::IsShown() const { return gameObject().ActiveInHierarchy(); }

void NormalPopup::OpenPopup(const std::string& title, const std::string& content, Popup_Button_Type type,
                            const std::string& ok, const std::string& cancel, const std::string& ad_text) {
  gameObject().SetActive(true);
  PopupEffect::BringToFront(gameObject(), popup_back_.Get());
  SetText(text_title_, title);
  SetText(text_content_, content);
  SetText(text_ad_, ad_text);
  // The panel is reused, so buttons and icons of the previous type go off before the switch turns
  // on this type's own.
  ResetButtons();

  LocalizedText* positive = nullptr;
  LocalizedText* negative = nullptr;
  switch (type) {
    case Popup_Button_Type::Button_One:
      positive = text_ok_.Get();
      break;
    case Popup_Button_Type::Button_Two:
      positive = text_yes_.Get();
      negative = text_no_.Get();
      break;
    case Popup_Button_Type::Button_Two_Ad:
    case Popup_Button_Type::Button_Two_Gem:
      positive = text_yes_.Get();
      negative = text_no_.Get();
      ShowIcon(image_yes_ad_, true, type == Popup_Button_Type::Button_Two_Ad ? kAdIcon : kGemIcon);
      break;
    case Popup_Button_Type::Button_Two_No_Blue:
      positive = text_yes_.Get();
      negative = text_no_blue_.Get();
      break;
    case Popup_Button_Type::Button_Two_Yes_Blue:
      positive = text_yes_blue_.Get();
      negative = text_no_.Get();
      break;
    case Popup_Button_Type::Button_Two_Gem_AD:
      // Both buttons are offers here: the blue yes is the gem and answers true, while the plain no
      // is the advertisement and answers false, so a caller must not read false as a refusal.
      positive = text_yes_blue_.Get();
      negative = text_no_.Get();
      ShowIcon(image_yes_blue_ad_, true, kGemIcon);
      ShowIcon(image_no_ad_, true, kAdIcon);
      break;
  }
  // Any other value shows no button; the popup still opens.
  auto look = [](const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get()) o->SetActive(on);
  };
  // ResetButtons leaves these looks alone, so each is set on or off at every opening.
  look(yes_ad_look_, type == Popup_Button_Type::Button_Two_Ad);
  look(yes_gem_look_, type == Popup_Button_Type::Button_Two_Gem);
  look(no_ad_look_, type == Popup_Button_Type::Button_Two_Gem_AD);
  if (engine::GameObject* close = close_button_.Get())
    close->SetActive(type == Popup_Button_Type::Button_Two_Ad || type == Popup_Button_Type::Button_Two_Gem ||
                     type == Popup_Button_Type::Button_Two_Gem_AD);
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
  for (auto* icon : {&image_yes_blue_ad_, &image_yes_ad_, &image_no_blue_ad_, &image_no_ad_}) ShowIcon(*icon, false);
}

void NormalPopup::OpenEffect() {
  PopupEffect::PopIn(gameObject());
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(true);
}

void NormalPopup::SetButtonText(LocalizedText* button_text, const std::string& name) {
  // An empty key keeps the caption's current one, as when the tutorial asks its closing question
  // with "" for both buttons.
  if (button_text && !name.empty()) button_text->UpdateKey(name);
}

void NormalPopup::HidePopup() {
  // The blue captions keep the last key they were given.
  for (auto* caption : {&text_yes_, &text_no_, &text_ok_})
    if (LocalizedText* text = caption->Get()) text->Resetkey();
  // Dropped here, so a hide without an answer cannot leave a callback for the next caller's popup.
  ad_onclicked_ = nullptr;
  engine::Tweens::Kill(&gameObject(), true);
  gameObject().SetActive(false);
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(false);
}

// The callback is moved to a local because HidePopup clears ad_onclicked_; calling the member
// afterwards would reach nobody.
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
