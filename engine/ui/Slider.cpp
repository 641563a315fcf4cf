/*
 * Keeps a number within a range and mirrors it in the anchors of the fill and handle rectangles.
 * Value changes from code, pointer or range all end in Set, which limits the number, redraws and
 * then calls listeners. Pointer input goes the other way round: screen position to local point, to
 * a 0..1 fraction, to a value.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneView.h"

namespace engine {
namespace {
bool Horizontal(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

void Slider::SetRange(float min, float max) {
  min_ = min;
  // A maximum below the minimum collapses the range to min; NormalizedValue then gives 0 instead
  // of dividing by zero.
  max_ = max < min ? min : max;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }
void Slider::SetNormalizedValue(float t) { SetValue(Lerp(min_, max_, Clamp01(t))); }

void Slider::SetDirection(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
  fill_ = rect;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
  handle_ = rect;
  UpdateVisuals();
}

void Slider::Set(float value, bool notify) {
  // NaN would slip through both comparisons of the clamp below and be stored.
  if (std::isnan(value)) return;
  value = value < min_ ? min_ : (value > max_ ? max_ : value);
  if (whole_) value = std::round(value);
  bool changed = value != value_;
  value_ = value;
  UpdateVisuals();
  if (changed && notify) onValueChanged_.Invoke(value_);
}

void Slider::UpdateVisuals() {
  float t = NormalizedValue();
  bool horizontal = Horizontal(direction_);
  bool reversed = Reversed(direction_);
  if (RectTransform* fill = fill_.Get()) {
    Vec2 lo{0, 0}, hi{1, 1};
    // Only one edge moves, the other three stay at the area's borders. RightToLeft at t = 0.3 sets
    // lo.x to 0.7, so the fill covers the right 30%.
    float& a = horizontal ? (reversed ? lo.x : hi.x) : (reversed ? lo.y : hi.y);
    a = reversed ? 1 - t : t;
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handle_.Get()) {
    Vec2 lo{0, 0}, hi{1, 1};
    float at = reversed ? 1 - t : t;
    if (horizontal)
      lo.x = hi.x = at;
    else
      lo.y = hi.y = at;
    handle->SetAnchors(lo, hi);
  }
}

void Slider::SetFromPointer(Vec2 screen) {
  // The area the handle (or fill) moves in.
  GameObject* area = &gameObject();
  // The area is the parent of the handle, since anchors are fractions of the parent; the fill's
  // parent is second choice, this object the last.
  if (RectTransform* h = handle_.Get(); h && h->gameObject().Parent())
    area = h->gameObject().Parent();
  else if (RectTransform* f = fill_.Get(); f && f->gameObject().Parent())
    area = f->gameObject().Parent();
  auto* rect = area->GetComponent<RectTransform>();
  if (!rect) return;
  Rect r = rect->LocalRect();
  Vec2 p = SceneView::ScreenToLocal(*area, screen);
  bool horizontal = Horizontal(direction_);
  float length = horizontal ? r.width : r.height;
  if (length <= 0) return;
  // Measured from the rectangle's own edge, which need not be 0: r.x = -300, width 600 and p.x =
  // -150 give 0.25, or 0.75 when reversed.
  float t = Clamp01(horizontal ? (p.x - r.x) / length : (p.y - r.y) / length);
  if (Reversed(direction_)) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
  if (IsInteractable()) SetFromPointer(data.position);
}

}  // namespace engine
