#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A control that calls its listeners when clicked while interactable.
class Button : public Selectable, public PointerClickHandler {
 public:
  UiEvent<>& OnClick() { return onClick_; }
  // A click from code: runs the listeners when the button is usable.
  void Press();
  void OnPointerClick(PointerEventData& data) override;

 private:
  UiEvent<> onClick_;
};

}  // namespace engine
