#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Scene;

// The world layer's view: centred on its object's position, showing
// 2 × HalfHeight world units from bottom to top, widened when needed so that
// 2 × MinHalfWidth units always fit across. Without a camera the world shows
// 19.2 units top to bottom around the origin (100 reference pixels per unit).
class Camera2D : public Component {
 public:
  static constexpr float kDefaultHalfHeight = 9.6f;
  static constexpr Color kDefaultBackground{0.08f, 0.09f, 0.11f, 1};

  float HalfHeight() const { return halfHeight_; }
  void SetHalfHeight(float units) { halfHeight_ = units > 0 ? units : kDefaultHalfHeight; }
  float MinHalfWidth() const { return minHalfWidth_; }
  void SetMinHalfWidth(float units) { minHalfWidth_ = units > 0 ? units : 0; }
  Color Background() const { return background_; }
  void SetBackground(Color c) { background_ = c; }

  // World units to screen pixels (y down) for a screen of the given size.
  Affine2D WorldToScreen(Vec2 screenSize) const;
  static Affine2D DefaultWorldToScreen(Vec2 screenSize);
  // The first active camera of the scene, if any.
  static Camera2D* Main(const Scene& scene);

 private:
  float halfHeight_ = kDefaultHalfHeight;
  float minHalfWidth_ = 0;
  Color background_ = kDefaultBackground;
};

}  // namespace engine
