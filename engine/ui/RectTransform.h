#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Rect.h"

namespace engine {

// The rectangle of a UI object inside its parent's rectangle. Anchors (0..1 of
// the parent's size) fix the corners of a region of the parent; the rectangle
// is that region grown by SizeDelta. Pivot (0..1 of the own size) is the point
// that sits at AnchoredPosition from the anchors' reference point, and the
// point the object turns and scales about. AnchoredPosition is the object's
// transform().localPosition, so position tweens move UI objects too.
// Units are canvas units (reference pixels) and y points up.
class RectTransform : public Component {
 public:
  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  Vec2 AnchoredPosition() const;

  RectTransform& SetAnchorMin(Vec2 v) { return anchorMin_ = v, Changed(); }
  RectTransform& SetAnchorMax(Vec2 v) { return anchorMax_ = v, Changed(); }
  RectTransform& SetAnchors(Vec2 min, Vec2 max) { return anchorMin_ = min, anchorMax_ = max, Changed(); }
  RectTransform& SetPivot(Vec2 v) { return pivot_ = v, Changed(); }
  RectTransform& SetSizeDelta(Vec2 v) { return sizeDelta_ = v, Changed(); }
  RectTransform& SetAnchoredPosition(Vec2 p);
  // SizeDelta such that the rectangle has this size under the current anchors.
  RectTransform& SetSize(Vec2 size);
  RectTransform& SetWidth(float width);
  RectTransform& SetHeight(float height);
  // Anchors and pivot at one point of the parent; the object sits `position` from it.
  RectTransform& Place(Vec2 anchor, Vec2 position, Vec2 size);
  // Fills the parent, inset by the given margins.
  RectTransform& Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // Size of the rectangle in canvas units.
  Vec2 Size() const;
  // The rectangle in the object's own space (origin at the pivot).
  Rect LocalRect() const;
  // Own space to the parent's space (origin at the parent's pivot).
  Affine2D LocalMatrix() const;

  // Size of the parent's rectangle (a root canvas: the canvas; no rectangle: 0).
  Vec2 ParentSize() const;

 private:
  RectTransform& Changed();

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  // Size and matrix for the object's placement stamp they were worked out at.
  mutable uint64_t sizeStamp_ = 0, matrixStamp_ = 0;
  mutable Vec2 size_{};
  mutable Affine2D matrix_{};
};

}  // namespace engine
