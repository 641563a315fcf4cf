/*
 * Shrinks a text in steps until it fits its rectangle and passes the result on to a shadow text.
 * ApplyLayout runs Fit before CopyToShadow, so the shadow gets the size just chosen. Fit remembers
 * its inputs and measures again only when one of them changes, while the shadow is updated on
 * every layout.
 */
#include "ui/FitText.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/LocalizationManager.h"

namespace {

// The run's language, once the table has fixed it.
bool CjkRun() {
  auto* texts = LocalizationManager::Existing();
  if (!texts) return false;
  auto language = static_cast<Localization_Type>(texts->current_localization_value_);
  return language == Localization_Type::Korean || language == Localization_Type::Japanese;
}

}  // namespace

void FitText::SetBaseSize(float size) {
  base_size_ = size;
  // An ordinary rectangle does not match this box, so the next layout measures again even with the
  // same text.
  fitted_box_ = {-1, -1};
}

void FitText::ApplyLayout() {
  engine::Text* text = gameObject().GetComponent<engine::Text>();
  if (!text) return;
  Fit(*text);
  CopyToShadow(*text);
}

void FitText::CopyToShadow(const engine::Text& text) {
  engine::Text* shadow = shadow_.Get();
  if (!shadow) return;
  if (shadow->GetText() != text.GetText()) shadow->SetText(text.GetText());
  shadow->SetFontSize(text.FontSize());
  shadow->SetAlignment(text.Alignment());
  shadow->SetWrap(text.Wrap());
  shadow->SetRichText(text.RichText());
  shadow->SetLineSpacing(text.LineSpacing());
}

void FitText::Fit(engine::Text& text) {
  // Taken only once: later the text may carry a shrunken size, and starting from that would make
  // it smaller each time.
  if (base_size_ <= 0) base_size_ = text.FontSize();
  const engine::Rect rect = text.LocalRect();
  const engine::Vec2 box{rect.width, rect.height};
  const float spacing = CjkRun() ? kCjkLineSpacing : 1.f;
  // Measured again when the glyphs' pixel size changes, not with every step
  // of a scale animation.
  const float scale = text.DrawnPixelsPerUnit() > 0 ? text.DrawnPixelsPerUnit() : 1.f;
  // Rounding absorbs small scale changes: at base size 30, scales 1 and 1.01 both give 30 pixels,
  // while 1.1 gives 33.
  const long pixels = std::lround(base_size_ * scale);
  if (text.GetText() == fitted_text_ && box.x == fitted_box_.x && box.y == fitted_box_.y &&
      spacing == fitted_spacing_ && pixels == fitted_pixels_)
    return;
  fitted_text_ = text.GetText();
  fitted_box_ = box;
  fitted_spacing_ = spacing;
  fitted_pixels_ = pixels;
  text.SetLineSpacing(spacing);

  // Glyphs drawn at screen size come out a little wider than measured here.
  constexpr float kSlack = 0.97f;
  auto fits = [&](float size) {
    // The trial size stays on the text, so the first one that fits is already in place when Fit
    // returns.
    text.SetFontSize(size);
    engine::Vec2 need = text.PreferredSize(box.x * kSlack, scale);
    return need.x <= box.x * kSlack && need.y <= box.y * kSlack;
  };
  constexpr int kSteps = 6;
  for (int step = 0; step <= kSteps; ++step) {
    // At min_scale_ 0.85 each step takes 2.5 % off the base size: 40 is tried as 40, 39, 38 and so
    // on down to 34.
    const float size = base_size_ * (1.f - (1.f - min_scale_) * static_cast<float>(step) / kSteps);
    if (fits(size)) {
      fits_ = true;
      return;
    }
  }
  fits_ = false;  // left at the smallest size
}
