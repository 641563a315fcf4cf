#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class CanvasMode {
  Overlay,  // over the world, scaled from the reference resolution to the screen
  World,    // a UI tree placed in the world layer, in world units
};

// Root of a UI tree. A screen canvas has a reference resolution (1080x1920 by
// default) scaled to fit the screen; its space has the origin bottom-left and
// y up. Canvases draw by sorting order, then tree order; a canvas inside
// another one is drawn as part of it.
class Canvas : public Component {
 public:
  static constexpr Vec2 kReferenceResolution{1080, 1920};

  CanvasMode Mode() const { return mode_; }
  void SetMode(CanvasMode mode);
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  Vec2 ReferenceResolution() const { return reference_; }
  void SetReferenceResolution(Vec2 size);

  // No canvas above it in the tree.
  bool IsRoot() const;
  // Screen pixels per canvas unit (screen canvases; 1 for world canvases).
  float ScaleFactor() const;
  // The canvas' size in canvas units: the reference resolution, widened or
  // heightened to the screen's shape.
  Vec2 CanvasSize() const;
  // Canvas space to screen pixels (screen canvases).
  Affine2D CanvasToScreen() const;

 private:
  CanvasMode mode_ = CanvasMode::Overlay;
  int sortingOrder_ = 0;
  Vec2 reference_ = kReferenceResolution;
};

}  // namespace engine
