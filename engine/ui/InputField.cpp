/*
 * Keeps the text of a one-line field and mirrors it into a label and placeholder. Every edit
 * passes through Set, which cleans the text, refreshes the label and then notifies. Focus is
 * changed through the EventSystem, whose OnSelect and OnDeselect calls flip `focused_`, and typed
 * text or backspace counts only while it is set.
 */
#include "engine/ui/InputField.h"

#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace engine {

void InputField::SetText(std::string text) { Set(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::SetTextComponent(Text* label) {
  label_ = label;
  if (label) label->SetRichText(false);
  Refresh();
}

void InputField::Set(std::string text, bool notify) {
  // One line: line breaks and other control characters are dropped.
  std::u32string cps = DecodeUtf8(text);
  std::erase_if(cps, [](char32_t c) { return c < 0x20 || c == 0x7F; });
  // The limit counts code points, not bytes.
  if (limit_ > 0 && cps.size() > static_cast<std::size_t>(limit_)) cps.resize(limit_);
  std::string clean = EncodeUtf8(cps);
  // Compared after cleaning, so typing at the limit raises no event.
  bool changed = clean != text_;
  text_ = std::move(clean);
  Refresh();
  if (changed && notify) onValueChanged_.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  if (auto* events = EventSystem::Current(); events && events->Selected() != &gameObject())
    events->SetSelected(&gameObject());
}

void InputField::OnSelect() {
  if (!IsInteractable()) return;
  focused_ = true;
  Refresh();
}

// The early return keeps the end-edit event from firing twice for one edit.
void InputField::OnDeselect() {
  if (!focused_) return;
  focused_ = false;
  Refresh();
  onEndEdit_.Invoke(text_);
}

void InputField::OnTextInput(const char* utf8) {
  if (!focused_ || !IsInteractable() || !utf8) return;
  SetText(text_ + utf8);
}

void InputField::OnBackspace() {
  if (!focused_ || !IsInteractable() || text_.empty()) return;
  std::string text = text_;
  PopLastCodePoint(text);
  SetText(std::move(text));
}

// Dropping the selection leads back to OnDeselect, which ends the edit. It is called directly when
// this object is not the selected one.
void InputField::OnSubmit() {
  if (!focused_) return;
  if (auto* events = EventSystem::Current(); events && events->Selected() == &gameObject())
    events->SetSelected(nullptr);
  else
    OnDeselect();
}

void InputField::Update() {
  Selectable::Update();
  if (focused_) Refresh();  // the caret blinks
}

void InputField::Refresh() {
  if (Text* label = label_.Get()) {
    // The caret shows in the first half of each second: time 0.3 gives 0, 0.7 gives 1.
    bool caret = focused_ && static_cast<long long>(engine().GameTime() * 2) % 2 == 0;
    label->SetText(caret ? text_ + "|" : text_);
  }
  if (Graphic* placeholder = placeholder_.Get()) placeholder->SetEnabled(text_.empty() && !focused_);
}

}  // namespace engine
