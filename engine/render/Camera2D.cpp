#include "engine/render/Camera2D.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {
namespace {
Affine2D Map(Vec2 center, float halfHeight, float minHalfWidth, Vec2 screen) {
  float h = screen.y > 0 ? screen.y : 1, w = screen.x > 0 ? screen.x : 1;
  float half = std::max(halfHeight, minHalfWidth * h / w);
  float s = h / (2 * half);
  // x' = (x - cx) s + w/2 ; y' = h/2 - (y - cy) s
  return {s, 0, 0, -s, w / 2 - center.x * s, h / 2 + center.y * s};
}
}  // namespace

Affine2D Camera2D::WorldToScreen(Vec2 screenSize) const {
  return Map(gameObject().WorldPosition().XY(), halfHeight_, minHalfWidth_, screenSize);
}

Affine2D Camera2D::DefaultWorldToScreen(Vec2 screenSize) { return Map({0, 0}, kDefaultHalfHeight, 0, screenSize); }

Camera2D* Camera2D::Main(const Scene& scene) {
  // Asked every frame: the usual single camera is found without a list.
  auto* first = scene.FindObjectOfType<Camera2D>();
  if (!first || first->Enabled()) return first;
  for (auto* camera : scene.FindObjectsOfType<Camera2D>())
    if (camera->Enabled()) return camera;
  return nullptr;
}

}  // namespace engine
