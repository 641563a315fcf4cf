#pragma once

#include <cstdint>
#include <vector>

#include "board/Phone_Object.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
}

// The badge that pops up over a module that levelled up: one picture per
// generation. It swells and settles while it rises, then returns to the pool.
class LevelupEffect : public Phone_Object {
 public:
  std::vector<engine::Ref<engine::GameObject>> images;

  static constexpr float kRise = 300;  // local units, over kRiseSeconds
  static constexpr double kRiseSeconds = 1.0;
  static constexpr double kSwellSeconds = 0.3;
  static constexpr double kSettleSeconds = 0.5;

  void DrawLevelup(int32_t nGeneration);
  void DisablePhoneObject() override;
};
