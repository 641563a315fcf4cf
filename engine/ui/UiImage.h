#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType {
  Simple,  // the sprite stretched over the rectangle
  Sliced,  // corners kept by the sprite's border, middle stretched
  Filled,  // shown from the left up to FillAmount of the width
};

// The UI image control: a sprite (or, without one, a plain colour) over the
// object's rectangle, tinted by the colour.
class UiImage : public Graphic {
 public:
  const SpritePtr& GetSprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
  ImageType Type() const { return type_; }
  void SetType(ImageType type) { type_ = type; }
  float FillAmount() const { return fill_; }
  void SetFillAmount(float fill) { fill_ = Clamp01(fill); }
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }
  // Drawn unturned whatever its parents' turn, at their scale and about its
  // own centre: for round pictures (glows), which look the same turned and
  // are far cheaper to draw upright.
  bool Upright() const { return upright_; }
  void SetUpright(bool on) { upright_ = on; }

  // Resizes the rectangle to the sprite's own size (100 pixels per unit = 1 canvas unit per pixel).
  void SetNativeSize();
  void DrawGraphic(DrawList& out, const Affine2D& localToScreen, float alpha) override;

 private:
  void DrawSliced(DrawList& out, const Affine2D& m, engine::Rect r, Color c) const;

  SpritePtr sprite_;
  ImageType type_ = ImageType::Simple;
  float fill_ = 1;
  bool preserveAspect_ = false;
  bool upright_ = false;
};

}  // namespace engine
