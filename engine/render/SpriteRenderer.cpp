/*
 * Turns a sprite into one tinted quad, sized in units and placed by the given transform.
 */
#include "engine/render/SpriteRenderer.h"

namespace engine {

Vec2 SpriteRenderer::Size() const {
  if (!sprite_) return {};
  return sprite_->Size() * (1.f / sprite_->pixelsPerUnit);
}

void SpriteRenderer::Draw(DrawList& out, const Affine2D& m, float alpha) {
  if (!sprite_ || !sprite_->texture) return;
  Vec2 size = Size();
  // Puts the pivot at the local origin: pivot 0.5 and width 2 give x from -1 to 1.
  float x0 = -sprite_->pivot.x * size.x, y0 = -sprite_->pivot.y * size.y;
  float x1 = x0 + size.x, y1 = y0 + size.y;
  const Vec2 corners[4] = {m.Apply({x0, y1}), m.Apply({x1, y1}), m.Apply({x1, y0}), m.Apply({x0, y0})};
  // Flipping swaps the texture's sides and leaves the corners alone, so the outline stays put.
  float u0 = flipX_ ? 1.f : 0.f, u1 = 1.f - u0;
  const Vec2 uvs[4] = {sprite_->Uv(u0, 1), sprite_->Uv(u1, 1), sprite_->Uv(u1, 0), sprite_->Uv(u0, 0)};
  Color c = color_;
  c.a *= alpha;
  out.AddQuad(sprite_->texture, corners, uvs, c);
}

}  // namespace engine
