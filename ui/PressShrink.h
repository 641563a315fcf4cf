#pragma once

#include "engine/Component.h"

// A button on its object shrinks to 95 % while a finger holds it.
class PressShrink : public engine::Component {
 public:
  // Only seen; steps of no press while nobody looks.
  PressShrink() { SetVisualOnly(); }
  static constexpr float kPressedScale = 0.95f;

 protected:
  void Update() override;
  void OnDisable() override;
};
