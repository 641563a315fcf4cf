/*
 * Keeps a value and a handle size, both from 0 to 1, and shows them through the handle's anchors
 * within its parent. Value changes pass through Set, which clamps, snaps to steps, moves the
 * handle and then notifies if asked. Dragging converts pointer travel along the track back into a
 * value.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneView.h"

namespace engine {
namespace {
bool Horizontal(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

void Scrollbar::SetValue(float value) { Set(value, true); }
void Scrollbar::SetValueWithoutNotify(float value) { Set(value, false); }

void Scrollbar::SetSize(float size) {
  if (std::isnan(size)) return;
  size_ = Clamp01(size);
  UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps) {
  steps_ = steps < 0 ? 0 : steps;
  // Snaps the current value to the new steps, notifying if that moves it.
  Set(value_, true);
}

void Scrollbar::SetDirection(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* rect) {
  handle_ = rect;
  UpdateVisuals();
}

void Scrollbar::Set(float value, bool notify) {
  if (std::isnan(value)) return;
  value = Clamp01(value);
  // Five steps lie 0.25 apart, so 0.6 becomes 0.5. With 0 or 1 steps the value stays continuous,
  // and the division by zero at 1 is avoided.
  if (steps_ > 1) value = std::round(value * (steps_ - 1)) / (steps_ - 1);
  bool changed = value != value_;
  value_ = value;
  UpdateVisuals();
  if (changed && notify) onValueChanged_.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handle_.Get();
  if (!handle) return;
  float v = Reversed(direction_) ? 1 - value_ : value_;
  // The value spreads over the space the handle leaves free, so it never sticks out: size 0.2 at
  // value 0.5 spans 0.4 to 0.6, at value 1 it spans 0.8 to 1.
  float start = v * (1 - size_), end = start + size_;
  Vec2 lo{0, 0}, hi{1, 1};
  if (Horizontal(direction_))
    lo.x = start, hi.x = end;
  else
    lo.y = start, hi.y = end;
  handle->SetAnchors(lo, hi);
}

void Scrollbar::OnBeginDrag(PointerEventData&) { dragStartValue_ = value_; }

void Scrollbar::OnDrag(PointerEventData& data) {
  if (!IsInteractable()) return;
  // The handle's anchors are relative to its parent, so that is the track to measure in.
  GameObject* area = handle_ && handle_->gameObject().Parent() ? handle_->gameObject().Parent() : &gameObject();
  auto* rect = area->GetComponent<RectTransform>();
  if (!rect) return;
  Rect r = rect->LocalRect();
  Vec2 now = SceneView::ScreenToLocal(*area, data.position);
  Vec2 start = SceneView::ScreenToLocal(*area, data.pressPosition);
  bool horizontal = Horizontal(direction_);
  // A track 200 long with size 0.2 leaves 160 of travel, so moving 40 changes the value by 0.25. A
  // handle filling the track cannot move.
  float track = (horizontal ? r.width : r.height) * (1 - size_);
  if (track <= 0) return;
  float moved = (horizontal ? now.x - start.x : now.y - start.y) / track;
  // Counted from the press and the starting value, so small moves add up even when steps snap the
  // value back.
  SetValue(dragStartValue_ + (Reversed(direction_) ? -moved : moved));
}

}  // namespace engine
