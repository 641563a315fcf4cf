/*
 * Turns anchors, pivot, size delta and anchored position into a size and a matrix to the parent's
 * space. Size and LocalMatrix are worked out on demand and kept for one placement stamp; setters
 * of the rectangle's fields go through Changed to announce the new placement. Both depend on the
 * parent's rectangle, so the cached values hold only as long as a change to the parent also gives
 * this object a new stamp.
 */
#include "engine/ui/RectTransform.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
// The canvas' own rectangle when the object is a root screen canvas.
const Canvas* RootOverlay(const GameObject& o) {
  auto* canvas = o.GetComponent<Canvas>();
  return canvas && canvas->IsRoot() && canvas->Mode() == CanvasMode::Overlay ? canvas : nullptr;
}
}  // namespace

Vec2 RectTransform::AnchoredPosition() const { return std::as_const(gameObject()).transform().localPosition.XY(); }

RectTransform& RectTransform::Changed() {
  gameObject().PlacementChanged();
  return *this;
}

RectTransform& RectTransform::SetAnchoredPosition(Vec2 p) {
  auto& pos = gameObject().transform().localPosition;
  pos.x = p.x;
  pos.y = p.y;
  return *this;
}

Vec2 RectTransform::ParentSize() const {
  auto* parent = gameObject().Parent();
  if (!parent) return {};
  auto* rect = parent->GetComponent<RectTransform>();
  return rect ? rect->Size() : Vec2{};
}

Vec2 RectTransform::Size() const {
  const uint64_t stamp = gameObject().PlacementStamp();
  if (sizeStamp_ == stamp) return size_;
  if (auto* canvas = RootOverlay(gameObject())) {
    size_ = canvas->CanvasSize();
  } else {
    Vec2 parent = ParentSize();
    // Anchors 0 to 1 in a parent 800 wide with a delta of -20 give 780; equal anchors leave the
    // delta alone as the size.
    size_ = {(anchorMax_.x - anchorMin_.x) * parent.x + sizeDelta_.x,
             (anchorMax_.y - anchorMin_.y) * parent.y + sizeDelta_.y};
  }
  sizeStamp_ = stamp;
  return size_;
}

RectTransform& RectTransform::SetSize(Vec2 size) {
  Vec2 parent = ParentSize();
  // The size formula solved for the delta: width 300 with anchors 0 to 0.5 in a parent 400 wide
  // stores 100. The delta is what is kept, so the size follows the parent when that is resized
  // later.
  sizeDelta_ = {size.x - (anchorMax_.x - anchorMin_.x) * parent.x, size.y - (anchorMax_.y - anchorMin_.y) * parent.y};
  return Changed();
}

RectTransform& RectTransform::SetWidth(float width) { return SetSize({width, Size().y}); }
RectTransform& RectTransform::SetHeight(float height) { return SetSize({Size().x, height}); }

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
  anchorMin_ = anchorMax_ = pivot_ = anchor;
  sizeDelta_ = size;
  Changed();
  return SetAnchoredPosition(position);
}

RectTransform& RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  // Margins 10 left and 30 right in a parent 400 wide give width 360; with pivot 0.5 the position
  // is -10, so the edges land at 10 and 370.
  sizeDelta_ = {-(left + right), -(bottom + top)};
  Changed();
  // The pivot sits between the insets.
  return SetAnchoredPosition({left * (1 - pivot_.x) - right * pivot_.x, bottom * (1 - pivot_.y) - top * pivot_.y});
}

Rect RectTransform::LocalRect() const {
  Vec2 size = Size();
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Affine2D RectTransform::LocalMatrix() const {
  const GameObject& object = gameObject();
  const uint64_t stamp = object.PlacementStamp();
  if (matrixStamp_ == stamp) return matrix_;
  const auto& t = object.transform();
  if (auto* canvas = RootOverlay(object)) {
    Vec2 size = canvas->CanvasSize();
    // The canvas' lower left corner becomes the origin. The object's own position, rotation and
    // scale play no part here.
    matrix_ = Affine2D::TRS({size.x * pivot_.x, size.y * pivot_.y}, 0, {1, 1});
  } else if (auto* parentRect = object.Parent() ? object.Parent()->GetComponent<RectTransform>() : nullptr) {
    Rect p = parentRect->LocalRect();
    // The parent's rectangle starts at minus its pivot, so a parent 200 wide with pivot 0.5 and
    // anchors 0.25 and 0.75 gives -50 and 50, and an own pivot of 0.5 puts the reference point at
    // 0.
    Vec2 lo{p.x + anchorMin_.x * p.width, p.y + anchorMin_.y * p.height};
    Vec2 hi{p.x + anchorMax_.x * p.width, p.y + anchorMax_.y * p.height};
    Vec2 reference{Lerp(lo.x, hi.x, pivot_.x), Lerp(lo.y, hi.y, pivot_.y)};
    matrix_ = object.LocalMatrixAt(reference + t.localPosition.XY());
  } else {
    matrix_ = object.LocalMatrix();
  }
  matrixStamp_ = stamp;
  return matrix_;
}

}  // namespace engine
