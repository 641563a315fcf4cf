#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Rect.h"

namespace engine {

// A 2D trigger area on an object, in world space (for objects under a
// screen canvas: canvas space). Once per physics step the engine looks for
// pairs of enabled colliders on active objects that began to overlap since
// the step before, and calls OnTriggerEnter2D on every enabled component of
// both objects, once per entry: a pair must separate (or one side be
// disabled) before it can enter again. Colliders on the same object ignore
// each other.
//
// Layers: each collider sits on one layer (0-31) and has a mask of the layers
// it may touch; a pair is looked at only when each side's mask holds the
// other's layer, so crowds that never need each other (signals piled up on a
// module) cost nothing among themselves. A change counts from the next step;
// a pair it forbids counts as separated. By default a collider is on layer 0
// and touches every layer.
class Collider2D : public Component {
 public:
  static constexpr int kLayers = 32;
  static constexpr uint32_t kAllLayers = 0xffffffffu;
  static constexpr uint32_t LayerBit(int layer) { return 1u << layer; }
  int Layer() const { return layer_; }
  // Out-of-range layers are refused with a warning.
  void SetLayer(int layer);
  uint32_t TouchMask() const { return touchMask_; }
  void SetTouchMask(uint32_t mask) { touchMask_ = mask; }
  bool MayTouch(const Collider2D& other) const {
    return (touchMask_ & LayerBit(other.layer_)) && (other.touchMask_ & LayerBit(layer_));
  }

  Vec2 Offset() const { return offset_; }
  void SetOffset(Vec2 offset) {
    offset_ = offset;
    ShapeChanged();
  }
  bool IsTrigger() const { return true; }
  uint64_t Serial() const { return serial_; }

  // The shape in world space: a circle (centre, radius) or a convex quad.
  struct Shape {
    bool circle = false;
    Vec2 center;
    float radius = 0;
    Vec2 corners[4];
    Rect bounds;
  };
  virtual Shape WorldShape() const = 0;
  // WorldShape as of the object's current placement, worked out again only
  // when the object, one above it or the collider's own settings changed.
  const Shape& CurrentShape() const;
  // Counts the times the shape was worked out: equal counts, equal shapes.
  uint64_t ShapeVersion() const { return shapeVersion_; }
  bool Overlaps(const Collider2D& other) const;
  static bool Overlap(const Shape& a, const Shape& b);

 protected:
  Collider2D();
  void OnEnable() override;
  void OnDisable() override;
  void ShapeChanged() { shapeStamp_ = 0; }

 private:
  Vec2 offset_{};
  int layer_ = 0;
  uint32_t touchMask_ = kAllLayers;
  uint64_t serial_;
  mutable uint64_t shapeStamp_ = 0;  // the placement stamp `shape_` was worked out at
  mutable Shape shape_;
  mutable uint64_t shapeVersion_ = 0;
};

class CircleCollider2D : public Collider2D {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius) {
    radius_ = radius < 0 ? 0 : radius;
    ShapeChanged();
  }
  // The radius grows with the larger of the object's two scales.
  Shape WorldShape() const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 Size() const { return size_; }
  void SetSize(Vec2 size) {
    size_ = size;
    ShapeChanged();
  }
  // Turned and scaled with the object.
  Shape WorldShape() const override;

 private:
  Vec2 size_{1, 1};
};

}  // namespace engine
