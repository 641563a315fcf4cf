#include "ui/PressShrink.h"

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"

void PressShrink::Update() {
  auto* control = gameObject().GetComponent<engine::Selectable>();
  const float scale = control && control->IsPressed() && control->IsInteractable() ? kPressedScale : 1.f;
  // Written only when it changes: a write moves everything under the button.
  const engine::GameObject& object = gameObject();
  if (object.transform().localScale.x != scale || object.transform().localScale.y != scale)
    gameObject().transform().localScale = {scale, scale};
}

// A button hidden while held comes back at full size.
void PressShrink::OnDisable() { gameObject().transform().localScale = {1, 1}; }
