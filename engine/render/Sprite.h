#pragma once

#include <memory>
#include <string_view>

#include "engine/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

// Part of a texture to draw. `rect` is in texture pixels with y down from the
// top row; `pivot` is the fixed point, (0,0) bottom-left to (1,1) top-right.
// `border` (left, bottom, right, top, pixels) keeps the corners of a sliced
// image unstretched.
struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  float border[4] = {0, 0, 0, 0};

  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100);
  // The whole image, pivot at the centre unless given.
  static std::shared_ptr<Sprite> FromImage(const std::shared_ptr<const Image>& image, Vec2 pivot = {0.5f, 0.5f},
                                           float pixelsPerUnit = 100);
  // A PNG resource ("Textures/Story/prolog_1") decoded only when first drawn,
  // its pixels its own (not kept by the resource cache); only its size is
  // read now. Null, with a warning, when it is missing or no PNG.
  static std::shared_ptr<Sprite> Deferred(std::string_view path, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);

  // Size in pixels.
  Vec2 Size() const { return {rect.width, rect.height}; }
  // Texture coordinates (0..1, y down) of a point given in the sprite's own 0..1 space (y up).
  Vec2 Uv(float u, float v) const;
  bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
