#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class LocalizedText;

// The confirmation of a reassemble (a restart with a permanent bonus): the
// bonus this reassemble adds and the total so far. OK reassembles; the close
// button only hides.
class ReassemblePopup : public engine::Component {
 public:
  engine::Ref<engine::Text> text_bonus_;
  engine::Ref<engine::Text> text_total_bonus_;
  engine::Ref<engine::GameObject> popup_back_;

  void OpenPopup();
  void HidePopup();
  void OnClickOK();
  void OpenEffect();
  // Same rule as the normal popup: an empty name keeps the caption.
  void SetButtonText(LocalizedText* button_text, const std::string& name);

  bool IsShown() const;
};
