/*
 * Opens a panel at the centre and later shrinks it while it flies to a target point. BeginOpen has
 * to come before ScheduleHide, since it cancels the pending hide.
 */
#include "ui/FlyOutPopup.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "ui/PopupEffect.h"

bool FlyOutPopup::IsShown() const { return gameObject().ActiveInHierarchy(); }

void FlyOutPopup::ResetTweenValue() {
  gameObject().transform().localPosition = {0, 0, 0};
  gameObject().transform().localScale = {1, 1};
}

void FlyOutPopup::BeginOpen() {
  // A flight still running lands (and hides the panel) before the new open.
  engine::Tweens::Complete(&gameObject());
  ResetTweenValue();
  // A hide left from the previous open would otherwise cut this one short.
  if (pending_hide_) CancelInvoke(pending_hide_);
  pending_hide_ = 0;
  gameObject().SetActive(true);
  PopupEffect::BringToFront(gameObject());
}

void FlyOutPopup::ScheduleHide(double seconds) {
  pending_hide_ = Invoke(
      [this] {
        pending_hide_ = 0;
        HidePopup();
      },
      seconds);
}

void FlyOutPopup::HidePopup() {
  engine::GameObject* panel = &gameObject();
  // A pop-in still growing would fight the shrink.
  engine::Tweens::Kill(panel);
  engine::Tweens::Scale(panel, {0, 0, 0}, kShrinkSeconds);
  // The move outlasts the shrink by 0.1 s, so its end is the one that resets and hides the panel.
  engine::Tweens::LocalMove(panel, hide_target_point_, kFlySeconds).OnComplete([this] {
    ResetTweenValue();
    gameObject().SetActive(false);
  });
}
