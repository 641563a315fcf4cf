/*
 * Turns an image's sprite, tint and rectangle into quads on the draw list. DrawGraphic settles the
 * matrix and tint first, then takes one of three ways: a plain coloured quad when there is no
 * sprite, DrawSliced for a sprite with a border, or one textured quad. Corners run top left, top
 * right, bottom right, bottom left, and texture coordinates must follow that same order.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

void UiImage::SetNativeSize() {
  auto* rect = Rect();
  if (!rect || !sprite_) return;
  // A sprite with 50 pixels per unit gives 100 / 50 = 2, so 64 pixels become 128 canvas units.
  float unitsPerPixel = 100.f / sprite_->pixelsPerUnit;
  rect->SetSize(sprite_->Size() * unitsPerPixel);
}

namespace {
// m without its turn: the same scale along each axis, mirrored as m is, the
// point `centre` where m puts it.
Affine2D WithoutTurn(const Affine2D& m, Vec2 centre) {
  // The lengths of the two transformed axes are the scales; the turn lies in their directions,
  // which are dropped here.
  const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  // Local y goes down the screen when m mirrors (the canvas's y is up, the screen's down).
  Affine2D upright{sx, 0, 0, m.a * m.d - m.b * m.c < 0 ? -sy : sy, 0, 0};
  // The new matrix has no shift yet, so the gap between the two mapped centres is exactly the
  // shift it needs.
  const Vec2 at = m.Apply(centre), moved = upright.Apply(centre);
  upright.tx = at.x - moved.x, upright.ty = at.y - moved.y;
  return upright;
}
}  // namespace

void UiImage::DrawGraphic(DrawList& out, const Affine2D& localToScreen, float alpha) {
  engine::Rect r = LocalRect();
  const Affine2D m = upright_ && (localToScreen.b != 0 || localToScreen.c != 0) ? WithoutTurn(localToScreen, r.Center())
                                                                                : localToScreen;
  Color c = DrawColor(alpha);
  if (r.Empty() || c.a <= 0) return;
  if (!sprite_) {
    float w = type_ == ImageType::Filled ? r.width * fill_ : r.width;
    const Vec2 corners[4] = {m.Apply({r.x, r.YMax()}), m.Apply({r.x + w, r.YMax()}), m.Apply({r.x + w, r.y}),
                             m.Apply({r.x, r.y})};
    out.AddQuad(Texture::White(), corners, c);
    return;
  }
  if (type_ == ImageType::Sliced && sprite_->HasBorder()) return DrawSliced(out, m, r, c);
  if (preserveAspect_ && sprite_->rect.width > 0 && sprite_->rect.height > 0) {
    float aspect = sprite_->rect.width / sprite_->rect.height;
    // A 200×100 rectangle with a square sprite has ratio 2 > 1, so the width becomes 100 and x
    // moves in by 50.
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) * 0.5f, r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) * 0.5f, r.height = h;
    }
  }
  // The fill is applied after the aspect fit, and to both position and texture: 0.25 reveals the
  // left quarter of the picture instead of squeezing it.
  float f = type_ == ImageType::Filled ? fill_ : 1.f;
  if (f <= 0) return;
  float x1 = r.x + r.width * f;
  const Vec2 corners[4] = {m.Apply({r.x, r.YMax()}), m.Apply({x1, r.YMax()}), m.Apply({x1, r.y}), m.Apply({r.x, r.y})};
  const Vec2 uvs[4] = {sprite_->Uv(0, 1), sprite_->Uv(f, 1), sprite_->Uv(f, 0), sprite_->Uv(0, 0)};
  out.AddQuad(sprite_->texture, corners, uvs, c);
}

void UiImage::DrawSliced(DrawList& out, const Affine2D& m, engine::Rect r, Color c) const {
  const Sprite& s = *sprite_;
  float unitsPerPixel = 100.f / s.pixelsPerUnit;
  // Border sizes in local units, shrunk together when the rectangle is too small.
  float l = s.border[0] * unitsPerPixel, b = s.border[1] * unitsPerPixel;
  float rt = s.border[2] * unitsPerPixel, t = s.border[3] * unitsPerPixel;
  // Borders of 30 + 30 in a width of 40 give 2/3, so both become 20 and the middle column has no
  // width left.
  float sx = (l + rt) > r.width ? r.width / (l + rt) : 1.f;
  float sy = (b + t) > r.height ? r.height / (b + t) : 1.f;
  l *= sx, rt *= sx, b *= sy, t *= sy;
  const float xs[4] = {r.x, r.x + l, r.XMax() - rt, r.XMax()};
  const float ys[4] = {r.y, r.y + b, r.YMax() - t, r.YMax()};
  // Taken from the unshrunk borders, so a shrunk corner still shows its whole picture.
  const float us[4] = {0, s.border[0] / s.rect.width, 1 - s.border[2] / s.rect.width, 1};
  const float vs[4] = {0, s.border[1] / s.rect.height, 1 - s.border[3] / s.rect.height, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      const Vec2 corners[4] = {m.Apply({xs[i], ys[j + 1]}), m.Apply({xs[i + 1], ys[j + 1]}),
                               m.Apply({xs[i + 1], ys[j]}), m.Apply({xs[i], ys[j]})};
      const Vec2 uvs[4] = {s.Uv(us[i], vs[j + 1]), s.Uv(us[i + 1], vs[j + 1]), s.Uv(us[i + 1], vs[j]),
                           s.Uv(us[i], vs[j])};
      out.AddQuad(s.texture, corners, uvs, c);
    }
}

}  // namespace engine
