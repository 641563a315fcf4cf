#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class GameObject;
class UiImage;
}  // namespace engine

// A picture under resources/Textures as a sprite; null when it is not there
// (or the path is empty), and the caller draws a plain colour instead. The
// borders are its nine-slice insets: one for all four sides, or each side.
engine::SpritePtr ScenePicture(const std::string& path, float border = 0);
engine::SpritePtr ScenePicture(const std::string& path, float left, float bottom, float right, float top);

// An image of size `size` that never takes a touch: the picture, or the
// fallback colour when it is missing (or no picture is named).
engine::UiImage* SceneImage(engine::GameObject* parent, const char* name, const std::string& picture, engine::Vec2 size,
                            engine::Color fallback);
