/*
 * Makes sprites from textures or images and turns points of a sprite into texture coordinates.
 */
#include "engine/render/Sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit) {
  if (!texture) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = std::move(texture);
  sprite->rect = rect;
  sprite->pivot = pivot;
  // SpriteRenderer::Size divides by this, so zero and negative values become 100.
  sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromImage(const std::shared_ptr<const Image>& image, Vec2 pivot, float pixelsPerUnit) {
  if (!image || image->Empty()) return nullptr;
  return Create(Texture::ForImage(image), {0, 0, float(image->width), float(image->height)}, pivot, pixelsPerUnit);
}

Vec2 Sprite::Uv(float u, float v) const {
  float w = texture && texture->Width() > 0 ? float(texture->Width()) : 1.f;
  float h = texture && texture->Height() > 0 ? float(texture->Height()) : 1.f;
  // Flips v: with rect.y 10, height 20 and a texture 100 high, v 1 gives 0.1 and v 0 gives 0.3.
  return {(rect.x + u * rect.width) / w, (rect.y + (1 - v) * rect.height) / h};
}

}  // namespace engine
