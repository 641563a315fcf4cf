#pragma once

#include "engine/Component.h"
#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws a sprite at its object's transform in the world layer: sized by the
// sprite's pixels per unit, placed by its pivot, turned and scaled with the
// object, tinted by a colour (alpha included).
class SpriteRenderer : public Component, public Drawable {
 public:
  const SpritePtr& GetSprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  void SetAlpha(float alpha) { color_.a = alpha; }
  bool FlipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  int SortingOrder() const override { return sortingOrder_; }

  // Size in world units (before the object's scale).
  Vec2 Size() const;
  void Draw(DrawList& out, const Affine2D& localToScreen, float alpha) override;

 private:
  SpritePtr sprite_;
  Color color_{};
  int sortingOrder_ = 0;
  bool flipX_ = false;
};

}  // namespace engine
