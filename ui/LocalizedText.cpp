/*
 * Puts a key's text from the language table on the text control of the same object; a substitute
 * key, while one is set, takes precedence over the caption's own.
 */
#include "ui/LocalizedText.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/LocalizationManager.h"

engine::Text* LocalizedText::TextControl() const { return gameObject().GetComponent<engine::Text>(); }

void LocalizedText::Show(engine::Text& text, const std::string& shown_key) const {
  text.SetText(LocalizationManager::Instance()->GetLocalizedValue(shown_key));
}

void LocalizedText::Start() {
  if (key.empty()) return;
  if (engine::Text* text = TextControl()) Show(*text, change_key_.empty() ? key : change_key_);
}

void LocalizedText::Refresh() {
  const std::string& shown = change_key_.empty() ? key : change_key_;
  if (shown.empty()) return;
  if (engine::Text* text = TextControl()) Show(*text, shown);
}

void LocalizedText::UpdateKey(const std::string& change_key) {
  engine::Text* text = TextControl();
  if (!text) return;
  // Stored only once the control is found, so a call without one leaves the earlier choice in
  // force for Refresh.
  change_key_ = change_key;
  Show(*text, change_key_);
}

void LocalizedText::Resetkey() {
  engine::Text* text = TextControl();
  if (!text) return;
  change_key_.clear();
  Show(*text, key);
}
