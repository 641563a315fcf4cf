#include "ui/LevelRing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

void LevelRing::Show(int32_t level, float fraction) {
  if (!(fraction > 0)) fraction = 0;  // also NaN
  fraction = std::min(fraction, 1.0f);
  // A bead lights only once its whole share is reached: a full ring is a full level.
  const auto lit = static_cast<int32_t>(std::floor(fraction * static_cast<float>(beads_.size()) + 1e-4f));
  if (level != level_) {
    level_ = level;
    if (engine::Text* text = number_.Get()) text->SetText(std::to_string(level));
  }
  if (lit == lit_count_) return;
  lit_count_ = lit;
  for (std::size_t i = 0; i < beads_.size(); ++i)
    if (engine::UiImage* bead = beads_[i].Get()) bead->SetColor(static_cast<int32_t>(i) < lit ? lit_ : unlit_);
}
