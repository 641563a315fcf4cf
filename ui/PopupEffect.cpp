/*
 * Raises a panel above its siblings and starts its opening tweens from zero; a panel without a
 * canvas group only grows.
 */
#include "ui/PopupEffect.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

void PopupEffect::BringToFront(engine::GameObject& panel, engine::GameObject* back) {
  // The panel must go last; the other order would leave the backdrop on top of it.
  if (back) back->SetAsLastSibling();
  panel.SetAsLastSibling();
}

void PopupEffect::PopIn(engine::GameObject& panel, double seconds) {
  engine::Tweens::Kill(&panel);
  if (auto* group = panel.GetComponent<engine::CanvasGroup>()) {
    group->SetAlpha(0);
    engine::Tweens::Alpha(group, 1, seconds);
  }
  panel.transform().localScale = {0, 0};
  engine::Tweens::Scale(&panel, {1, 1, 1}, seconds);
}
