/*
 * Turns pointer events and interactability into a tint on the target graphic. The handlers record
 * state and zero seen_; Update later picks the colour, with disabled winning over pressed and
 * pressed over hovered. groupsVersion_ starts at 1 and counts up, so a seen_ of 0 mismatches it
 * and forces a fresh look.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::Awake() {
  if (!target_) target_ = gameObject().GetComponent<Graphic>();
}

void Selectable::Update() {
  const uint64_t tree = scene().TreeVersion();
  if (seen_ == groupsVersion_ && seenTree_ == tree) return;
  seen_ = groupsVersion_;
  seenTree_ = tree;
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
  seen_ = 0;
}
// Clears without asking IsInteractable, so a control switched off during a press does not stay
// pressed.
void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  seen_ = 0;
}
void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  seen_ = 0;
}
void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  seen_ = 0;
}

}  // namespace engine
