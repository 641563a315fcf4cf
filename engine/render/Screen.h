#pragma once

#include "engine/Math.h"

namespace engine {

// Size in pixels of what the player sees: the window's 9:16 view, or the image
// a headless run draws into. Canvases and the world camera scale to it.
class Screen {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  static int Width();
  static int Height();
  static Vec2 Size() { return {float(Width()), float(Height())}; }
  static void SetSize(int width, int height);
};

}  // namespace engine
