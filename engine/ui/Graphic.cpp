/*
 * Supplies a drawn component's rectangle, default hit test and final colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::Rect() const { return gameObject().GetComponent<RectTransform>(); }

// Without a RectTransform this is a default Rect.
engine::Rect Graphic::LocalRect() const {
  auto* rect = Rect();
  return rect ? rect->LocalRect() : engine::Rect{};
}

bool Graphic::HitTest(Vec2 point) const { return LocalRect().Contains(point); }

// Alphas multiply: 0.5 colour, 0.5 tint and 0.5 group give 0.125.
Color Graphic::DrawColor(float alpha) const {
  return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * alpha};
}

}  // namespace engine
