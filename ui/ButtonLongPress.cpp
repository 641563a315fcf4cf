/*
 * Turns pointer events into the button's own events, with hold_ as the shared switch: a press sets
 * it and starts both a delayed long-press call and a repeating routine, and a release, an exit or
 * a click clears it, which ends the routine at its next check.
 */
#include "ui/ButtonLongPress.h"

#include "engine/ui/CanvasGroup.h"

void ButtonLongPress::OnPointerDown(engine::PointerEventData& data) {
  // Like any control, it does nothing while its canvas groups forbid use.
  if (!engine::CanvasGroup::AllowsInteraction(gameObject())) return;
  hold_ = true;
  Invoke([this] { OnMouseDown(); }, 0);
  if (long_press_call_) CancelInvoke(long_press_call_);
  long_press_call_ = Invoke([this] { OnLongPress(); }, holdTime);
  last_position_ = data.position;
  // A quick second press sets hold_ again while the old routine may still be waiting; unless
  // stopped, both would go on reporting.
  StopCoroutine(pressed_routine_);
  pressed_routine_ = StartCoroutine(OnMousePressed());
}

void ButtonLongPress::Release() {
  hold_ = false;
  Invoke([this] { OnMouseUp(); }, 0);
  if (long_press_call_) CancelInvoke(long_press_call_);
  long_press_call_ = 0;
}

void ButtonLongPress::OnPointerUp(engine::PointerEventData& /*data*/) {
  Release();
  last_position_ = {};
}

void ButtonLongPress::OnPointerExit(engine::PointerEventData& /*data*/) {
  // Only a held button has a hold to end.
  if (hold_) Release();
}

void ButtonLongPress::OnPointerClick(engine::PointerEventData& data) {
  if (!engine::CanvasGroup::AllowsInteraction(gameObject())) return;
  hold_ = false;
  last_position_ = data.position;
  OnClick.Invoke();
}

void ButtonLongPress::OnLongPress() {
  // This call has now run, so its id is dropped and Release does not try to cancel it.
  long_press_call_ = 0;
  onLongPress.Invoke();
}

void ButtonLongPress::OnMouseDown() { OnDown.Invoke(); }
void ButtonLongPress::OnMouseUp() { OnUp.Invoke(); }

engine::Routine ButtonLongPress::OnMousePressed() {
  while (hold_) {
    onPressed.Invoke();
    co_await engine::WaitSeconds{kPressedSeconds};
  }
}
