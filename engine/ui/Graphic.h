#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Rect.h"

namespace engine {

class RectTransform;

// Something drawn on a canvas inside its object's rectangle: images and text.
// A graphic that is a raycast target blocks touches over its rectangle, even
// when fully transparent.
class Graphic : public Component {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  float Alpha() const { return color_.a; }
  void SetAlpha(float alpha) { color_.a = alpha; }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  // Multiplied into the colour by the control that owns this graphic (pressed, disabled).
  Color Tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }

  RectTransform* Rect() const;
  engine::Rect LocalRect() const;
  // `point` in the object's own space.
  virtual bool HitTest(Vec2 point) const;
  // Called by the scene view with the object's local-to-screen matrix and the
  // alpha of the enclosing canvas groups.
  virtual void DrawGraphic(DrawList& out, const Affine2D& localToScreen, float alpha) = 0;

 protected:
  Color DrawColor(float alpha) const;

 private:
  Color color_{};
  Color tint_{};
  bool raycastTarget_ = true;
};

}  // namespace engine
