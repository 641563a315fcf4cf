#include "ui/Rotate.h"

#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/GameObject.h"

void Rotate::Start() {
  // The object's angles as it starts: only the one about z is kept by the board.
  angle = {0, 0, gameObject().transform().localRotation};
  start_scale_ = gameObject().transform().localScale;
}

void Rotate::Update() {
  angle.y = std::fmod(angle.y + kDegreesPerSecond * static_cast<float>(engine().DeltaTime()), 360.f);
  engine::Transform& t = gameObject().transform();
  t.localRotation = angle.z;
  t.localScale.x = start_scale_.x * std::cos(angle.y * std::numbers::pi_v<float> / 180.f);
}
