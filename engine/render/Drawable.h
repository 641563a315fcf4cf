#pragma once

#include "engine/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

// A component that draws itself outside the UI canvases: sprites, particles,
// trails. The scene view hands it the matrix from the object's local space to
// screen pixels; drawables are drawn by sorting order, then tree order.
class Drawable {
 public:
  virtual ~Drawable() = default;
  virtual int SortingOrder() const { return 0; }
  virtual void Draw(DrawList& out, const Affine2D& localToScreen, float alpha) = 0;
};

}  // namespace engine
