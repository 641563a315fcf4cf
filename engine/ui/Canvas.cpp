/*
 * Works out how a canvas maps to the screen. A screen canvas is scaled by the smaller of the two
 * axis ratios and then extended along the other axis to fill the screen.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/render/Screen.h"

namespace engine {

// Both change the size and place of everything on the canvas.
void Canvas::SetMode(CanvasMode mode) {
  mode_ = mode;
  gameObject().PlacementChanged();
}

void Canvas::SetReferenceResolution(Vec2 size) {
  // A size without two positive sides is ignored, since ScaleFactor divides by both.
  if (size.x > 0 && size.y > 0) reference_ = size;
  gameObject().PlacementChanged();
}

bool Canvas::IsRoot() const {
  for (auto* p = gameObject().Parent(); p; p = p->Parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

float Canvas::ScaleFactor() const {
  if (mode_ == CanvasMode::World) return 1;
  return std::min(Screen::Width() / reference_.x, Screen::Height() / reference_.y);
}

Vec2 Canvas::CanvasSize() const {
  if (mode_ == CanvasMode::World) return reference_;
  // On a 540x1200 screen the default reference gives a scale of 0.5 and a size of 1080x2400.
  float s = ScaleFactor();
  return {Screen::Width() / s, Screen::Height() / s};
}

Affine2D Canvas::CanvasToScreen() const {
  float s = ScaleFactor();
  return {s, 0, 0, -s, 0, float(Screen::Height())};
}

}  // namespace engine
