#pragma once

#include <optional>

#include "engine/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Rect.h"

namespace engine {

class Canvas;
class GameObject;
class Renderer;
class Scene;

// How the scene maps to the screen, and the frame it draws. World objects
// (outside canvases) go through the camera; screen canvases through their
// scale; world canvases are UI trees placed in the world. The world layer
// (sprites, particles, world canvases) is drawn first, by sorting order and
// tree order, then the screen canvases the same way.
class SceneView {
 public:
  // The outermost canvas at or above the object, if any.
  static Canvas* RootCanvasOf(const GameObject& object);
  // Own space to the parent's space, honouring rectangles.
  static Affine2D LocalMatrixOf(const GameObject& object);
  // Own space to the root space: a screen canvas' space, or the world.
  static Affine2D LocalToRoot(const GameObject& object);
  static Affine2D LocalToScreen(const GameObject& object);
  static Vec2 ScreenToLocal(const GameObject& object, Vec2 screen);
  // Screen-pixel box around the object's rectangle, sprite or collider-free
  // point; nothing when the object has no extent on screen.
  static std::optional<Rect> ScreenRect(const GameObject& object);

  // Runs the layout controllers.
  static void UpdateLayout(Scene& scene);
  // The whole frame as geometry; `clear` gets the background colour.
  static void BuildFrame(Scene& scene, DrawList& out, Color& clear);
  static void Render(Scene& scene, Renderer& renderer);
};

}  // namespace engine
