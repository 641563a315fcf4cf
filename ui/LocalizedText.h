#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class Text;
}

// Gives the text control on its object the localized text of a key. The
// localization manager must start before it (create the manager's object
// first in the scene), or the first text reads as not found.
class LocalizedText : public engine::Component {
 public:
  // Set in the scene: the caption's own key.
  std::string key;
  // A key put in place of `key` for the time being; empty at first.
  std::string change_key_;

  // Shows change_key's text and remembers it, when the object has a text control.
  void UpdateKey(const std::string& change_key);
  // Back to the text of `key`, when the object has a text control.
  void Resetkey();
  // Shows the text again (the language changed); nothing without a key.
  void Refresh();

 protected:
  void Start() override;

 private:
  engine::Text* TextControl() const;
  void Show(engine::Text& text, const std::string& shown_key) const;
};
