#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/ui/LayoutController.h"

namespace engine {
class Text;
}

// Keeps the text on its object inside its rectangle: a text too long for it
// is drawn smaller, down to min_scale_ of its own size (and no further). In
// Korean and Japanese the lines are 10 % taller. Measured at the scale the
// text was last drawn at, and again only when the text, the rectangle, the
// language or that scale changes. A shadow text (a sibling drawn
// just before it, offset) gets the same words, size and layout.
class FitText : public engine::Component, public engine::LayoutController {
 public:
  static constexpr float kMinScale = 0.85f;
  static constexpr float kCjkLineSpacing = 1.1f;

  float min_scale_ = kMinScale;
  engine::Ref<engine::Text> shadow_;

  // The size the text has when it fits (taken from the text on the first layout).
  void SetBaseSize(float size);
  float BaseSize() const { return base_size_; }
  // Whether the text fitted at the size it was last given.
  bool Fits() const { return fits_; }

  void ApplyLayout() override;

 private:
  void Fit(engine::Text& text);
  void CopyToShadow(const engine::Text& text);

  float base_size_ = 0;
  bool fits_ = true;
  std::string fitted_text_;
  engine::Vec2 fitted_box_{-1, -1};
  float fitted_spacing_ = 0;
  long fitted_pixels_ = 0;  // the base size's pixel size when it was measured
};
