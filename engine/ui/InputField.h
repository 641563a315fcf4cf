#pragma once

#include <string>

#include "engine/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A one-line text entry. A press gives it the keyboard focus; typed text
// (any script: it arrives as UTF-8 from the system's text input) is appended,
// backspace removes the last character, Enter or losing the focus ends the
// edit. Its text label shows the text (never as rich text) with a caret while
// focused; the placeholder shows while it is empty and unfocused.
class InputField : public Selectable, public PointerClickHandler, public SelectHandler, public TextInputHandler {
 public:
  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  Text* TextComponent() const { return label_.Get(); }
  void SetTextComponent(Text* label);
  Graphic* Placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Graphic* placeholder) { placeholder_ = placeholder; }
  // In characters; 0 for no limit.
  int CharacterLimit() const { return limit_; }
  void SetCharacterLimit(int limit) { limit_ = limit < 0 ? 0 : limit; }
  bool IsFocused() const { return focused_; }
  UiEvent<const std::string&>& OnValueChanged() { return onValueChanged_; }
  UiEvent<const std::string&>& OnEndEdit() { return onEndEdit_; }

  void OnPointerClick(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(const char* utf8) override;
  void OnBackspace() override;
  void OnSubmit() override;

 protected:
  void Update() override;
  void Start() override { Refresh(); }

 private:
  void Set(std::string text, bool notify);
  void Refresh();

  std::string text_;
  Ref<Text> label_;
  Ref<Graphic> placeholder_;
  int limit_ = 0;
  bool focused_ = false;
  UiEvent<const std::string&> onValueChanged_, onEndEdit_;
};

}  // namespace engine
