#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The small gauge beside the battery: one of five level pictures and the
// numbers "current/maximum" (and the gain over the battery's own capacity).
class BatteryCapacityViwer : public engine::Component {
 public:
  int32_t active_image_index_ = -1;
  std::vector<engine::Ref<engine::GameObject>> images_;  // 0 nearly empty … 4 full
  engine::Ref<engine::Text> capacity_text_;

  int32_t Active_Image_Index() const { return active_image_index_; }
  void Active_Image_Index(int32_t index) { active_image_index_ = index; }

  void UpdateCapacity(int32_t cur_capacity, int32_t max_capacity);
  // The level picture for a percentage.
  static int32_t LevelOf(int32_t percent);
};
