#include "ui/DisabledFeedback.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Selectable.h"
#include "services/SoundManager.h"

void DisabledFeedback::OnPointerClick(engine::PointerEventData&) {
  auto* control = gameObject().GetComponent<engine::Selectable>();
  if (refuse_always_ || (control && !control->IsInteractable())) Refuse();
}

void DisabledFeedback::Refuse() {
  ++refused_;
  if (auto* sound = SoundManager::Existing()) {
    static const std::shared_ptr<const engine::AudioClip> clip = engine::Resources::LoadClip(kErrorClip);
    if (clip) sound->PlaySingle(clip);
  }
  if (!shaking_) rest_ = gameObject().transform().localPosition;
  shaking_ = true;
  elapsed_ = 0;
}

void DisabledFeedback::Update() {
  if (!shaking_) return;
  elapsed_ += engine().DeltaTime();
  if (elapsed_ >= kShakeSeconds) {
    Stop();
    return;
  }
  const double t = elapsed_ / kShakeSeconds;
  const double offset = kShakeDistance * (1 - t) * std::sin(2 * std::numbers::pi * kShakeTurns / 2 * t);
  gameObject().transform().localPosition = rest_ + engine::Vec3{static_cast<float>(offset), 0, 0};
}

void DisabledFeedback::OnDisable() { Stop(); }

void DisabledFeedback::OnVisualsResumed(double skipped) { elapsed_ += skipped; }

void DisabledFeedback::Stop() {
  if (!shaking_) return;
  shaking_ = false;
  gameObject().transform().localPosition = rest_;
}
