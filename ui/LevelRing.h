#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

// The player's level in a ring of beads: the number in the middle, and as
// many beads lit, clockwise from the top, as the level's experience has come.
class LevelRing : public engine::Component {
 public:
  std::vector<engine::Ref<engine::UiImage>> beads_;  // clockwise from the top
  engine::Ref<engine::Text> number_;
  engine::Color lit_{1, 0.78f, 0.24f, 1};
  engine::Color unlit_{1, 1, 1, 0.18f};

  // fraction 0 to 1 (clamped).
  void Show(int32_t level, float fraction);
  int32_t LitCount() const { return lit_count_; }
  int32_t Level() const { return level_; }

 private:
  int32_t lit_count_ = -1;
  int32_t level_ = -1;
};
