/*
 * Fits a name into the room its value leaves in the row, doing the measuring only when the value's
 * text or drawn scale has changed.
 */
#include "ui/BesideText.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
// Room for the words at a glyph size rounded up on another screen.
constexpr float kSlack = 4;
}  // namespace

// With value_right_ 10, gap_ 20 and a width of 80 the inset is 110, or 100 if max_right_ is 100.
// It never falls below value_right_.
float BesideText::RightInset(float width) const {
  return std::min(std::max(value_right_ + std::max(width, 0.f) + gap_, value_right_),
                  std::max(max_right_, value_right_));
}

void BesideText::ApplyLayout() {
  engine::Text* value = text_.Get();
  auto* rect = gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return;
  static const std::string kNone;
  const std::string& text = value ? value->GetText() : kNone;
  const float scale = value ? value->DrawnPixelsPerUnit() : 0;
  // seen_scale_ starts at -1, so the first pass runs even without a value, whose scale counts as
  // 0. A change to the insets alone does not trigger a new layout.
  if (seen_scale_ == scale && text == seen_) return;
  seen_scale_ = scale;
  seen_ = text;
  float width = 0;
  if (!text.empty()) {
    // A preferred width of 80.3 becomes 81 + 4 = 85, unless value_width_ is smaller.
    width = std::min(std::ceil(value->PreferredSize(value_width_, scale).x) + kSlack, value_width_);
    if (auto* box = value->gameObject().GetComponent<engine::RectTransform>())
      box->SetSizeDelta({width, box->SizeDelta().y});
  }
  rect->Stretch(left_, bottom_, RightInset(width), top_);
}
