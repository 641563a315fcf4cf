#pragma once

#include <string>

#include "engine/render/Sprite.h"

// A picture under resources/Textures as a sprite; null when it is not there
// (or the path is empty), and the caller draws a plain colour instead. The
// borders are its nine-slice insets: one for all four sides, or each side.
engine::SpritePtr ScenePicture(const std::string& path, float border = 0);
engine::SpritePtr ScenePicture(const std::string& path, float left, float bottom, float right, float top);
