#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::Awake() {
  if (!target_) target_ = gameObject().GetComponent<Graphic>();
}

void Selectable::Update() {
  Graphic* g = target_.Get();
  if (!g) return;
  if (!IsInteractable())
    g->SetTint(colors_.disabled);
  else if (pressed_)
    g->SetTint(colors_.pressed);
  else if (hovered_)
    g->SetTint(colors_.highlighted);
  else
    g->SetTint(colors_.normal);
}

void Selectable::OnDisable() {
  pressed_ = hovered_ = false;
  if (Graphic* g = target_.Get()) g->SetTint(colors_.normal);
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }
void Selectable::OnPointerEnter(PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { hovered_ = false; }

}  // namespace engine
