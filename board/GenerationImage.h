#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
}

// A badge that shows one picture per generation, with optional overlays in
// front and behind. Pictures are shown and hidden through their objects.
class GenerationImage : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> images_;
  engine::Ref<engine::GameObject> front_;
  engine::Ref<engine::GameObject> back_;
  int32_t drawindex_ = -1;
  int32_t max_image_count_ = 0;

  // Shows images_[index] (callers pass generation - 1) and the overlays asked
  // for (the others hidden); an index outside the pictures leaves the badge as it is.
  void DrawImage(int32_t index, bool drowfront, bool drowback);
  // Hides every picture and both overlays and records the picture count.
  void Reset();

 protected:
  void Start() override;
};
