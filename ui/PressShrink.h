#pragma once

#include "engine/Component.h"

// A button on its object shrinks to 95 % while a finger holds it.
class PressShrink : public engine::Component {
 public:
  static constexpr float kPressedScale = 0.95f;

 protected:
  void Update() override;
  void OnDisable() override;
};
