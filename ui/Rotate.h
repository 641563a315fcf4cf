#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

// A spinning decoration: 100 degrees a second about the vertical axis. The
// board is flat, so a turn about the vertical axis shows as the width
// narrowing and widening (the object seen edge-on at 90 degrees).
class Rotate : public engine::Component {
 public:
  // Decoration only.
  Rotate() { SetVisualOnly(); }
  static constexpr float kDegreesPerSecond = 100;

  engine::Vec3 angle{};  // Euler angles in degrees; x is not shown on a flat board

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Vec2 start_scale_{1, 1};
};
