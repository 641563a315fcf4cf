/*
 * Scrolls a content rectangle under a viewport by drag, wheel, scrollbar or leftover speed. All of
 * these end in MoveContent, which shifts the content, pulls it back into bounds, updates the
 * scrollbar and then notifies listeners. Update turns the drag steps of a frame into a speed and
 * lets it decay after release. The layout pass repeats the clamping and the scrollbar update
 * without notifying.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/Scrollbar.h"

namespace engine {
namespace {
// The content's box in the viewport's space (the content hangs under the viewport).
Rect ContentBox(const RectTransform& content) {
  Affine2D m = content.LocalMatrix();
  Rect r = content.LocalRect();
  const Vec2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.XMax(), r.y}), m.Apply({r.XMax(), r.YMax()}),
                           m.Apply({r.x, r.YMax()})};
  return Rect::Around(corners);
}
}  // namespace

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return gameObject().GetComponent<RectTransform>();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
  // The listener id belongs to the old bar, so it must be removed before the handle and the id are
  // replaced.
  if (Scrollbar* old = scrollbar_.Get()) old->OnValueChanged().RemoveListener(scrollbarListener_);
  scrollbar_ = bar;
  if (bar)
    scrollbarListener_ = bar->OnValueChanged().AddListener([this](float v) { SetVerticalNormalizedPosition(v); });
  SyncScrollbar();
}

// Hidden height of the content: 500 in a viewport of 200 gives 300, and content that fits gives 0.
float ScrollRect::ScrollRange() const {
  RectTransform* content = content_.Get();
  RectTransform* viewport = Viewport();
  if (!content || !viewport) return 0;
  return std::max(0.f, ContentBox(*content).height - viewport->LocalRect().height);
}

// With y up this is 0 at the top and grows as the content rises to show its lower part.
float ScrollRect::ContentTopOffset() const {
  RectTransform* content = content_.Get();
  RectTransform* viewport = Viewport();
  if (!content || !viewport) return 0;
  return ContentBox(*content).YMax() - viewport->LocalRect().YMax();
}

float ScrollRect::VerticalNormalizedPosition() const {
  float range = ScrollRange();
  if (range <= 0) return 1;
  // An offset of 75 in a range of 300 gives 0.75. Content that fits has returned 1 above, which
  // also avoids dividing by zero.
  return Clamp01(1 - ContentTopOffset() / range);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  float range = ScrollRange();
  float wanted = (1 - Clamp01(value)) * range;
  // Moves by the difference to the wanted offset; value 0.25 with range 300 wants 225. The
  // scrollbar is then updated without notifying, so a call coming from the bar does not loop.
  MoveContent({0, wanted - ContentTopOffset()});
  velocity_ = {};
}

Vec2 ScrollRect::Overshoot() const {
  RectTransform* content = content_.Get();
  RectTransform* viewport = Viewport();
  if (!content || !viewport) return {};
  Rect c = ContentBox(*content), v = viewport->LocalRect();
  Vec2 fix{};
  // Content that fits is pinned to the top; taller content is moved only when a gap shows at one
  // edge. With the viewport from -100 to 100 and content from -80 to 420, the gap at the bottom
  // gives -20. The x axis works alike, pinned to the left.
  if (c.height <= v.height)
    fix.y = v.YMax() - c.YMax();
  else if (c.YMax() < v.YMax())
    fix.y = v.YMax() - c.YMax();
  else if (c.y > v.y)
    fix.y = v.y - c.y;
  if (c.width <= v.width)
    fix.x = v.x - c.x;
  else if (c.x > v.x)
    fix.x = v.x - c.x;
  else if (c.XMax() < v.XMax())
    fix.x = v.XMax() - c.XMax();
  if (!horizontal_) fix.x = 0;
  if (!vertical_) fix.y = 0;
  return fix;
}

void ScrollRect::MoveContent(Vec2 delta) {
  RectTransform* content = content_.Get();
  if (!content || (delta.x == 0 && delta.y == 0)) return;
  content->SetAnchoredPosition(content->AnchoredPosition() + delta);
  // Clamping comes first, so that the scrollbar and the listeners see the final position.
  Clamp();
  SyncScrollbar();
  onValueChanged_.Invoke({0, VerticalNormalizedPosition()});
}

void ScrollRect::Clamp() {
  RectTransform* content = content_.Get();
  if (!content) return;
  Vec2 fix = Overshoot();
  if (fix.x == 0 && fix.y == 0) return;
  content->SetAnchoredPosition(content->AnchoredPosition() + fix);
  // Only the axis that hit an edge loses its speed; the other glides on.
  if (fix.x != 0) velocity_.x = 0;
  if (fix.y != 0) velocity_.y = 0;
}

void ScrollRect::SyncScrollbar() {
  Scrollbar* bar = scrollbar_.Get();
  RectTransform* content = content_.Get();
  RectTransform* viewport = Viewport();
  if (!bar || !content || !viewport) return;
  float ch = ContentBox(*content).height;
  // The handle shows the visible share: 200 of 500 gives 0.4.
  bar->SetSize(ch > 0 ? std::min(1.f, viewport->LocalRect().height / ch) : 1.f);
  bar->SetValueWithoutNotify(VerticalNormalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
  dragging_ = true;
  velocity_ = {};
  dragStep_ = {};
}

void ScrollRect::OnDrag(PointerEventData& data) {
  RectTransform* viewport = Viewport();
  if (!viewport) return;
  Affine2D toLocal = SceneView::LocalToScreen(viewport->gameObject()).Inverse();
  // The delta is a direction, not a point; subtracting the mapped origin removes the translation
  // and keeps scale and rotation.
  Vec2 d = toLocal.Apply(data.delta) - toLocal.Apply({0, 0});
  if (!horizontal_) d.x = 0;
  if (!vertical_) d.y = 0;
  // Summed, because several drag events may arrive between two updates.
  dragStep_ = dragStep_ + d;
  MoveContent(d);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& data) {
  if (!vertical_) return;
  // Wheel away from the player shows what is above.
  MoveContent({0, -data.scrollDelta * sensitivity_});
}

void ScrollRect::ApplyLayout() {
  Clamp();
  SyncScrollbar();
}

void ScrollRect::Update() {
  double dt = engine().DeltaTime();
  if (dt <= 0) return;
  if (dragging_) {
    // Speed of the last frame's dragging, for the glide after release.
    if (inertia_) velocity_ = dragStep_ * float(1 / dt);
    // Starts afresh each frame, so holding still for a frame before release leaves no speed to
    // glide with.
    dragStep_ = {};
    return;
  }
  // Decay alone would never reach zero, so the glide ends once both axes are below one unit per
  // second.
  if (!inertia_ || (std::abs(velocity_.x) < 1 && std::abs(velocity_.y) < 1)) {
    velocity_ = {};
    return;
  }
  // The power makes the decay independent of frame rate: two steps of half a second slow it as
  // much as one of a full second.
  velocity_ = velocity_ * float(std::pow(deceleration_, dt));
  MoveContent(velocity_ * float(dt));
}

}  // namespace engine
