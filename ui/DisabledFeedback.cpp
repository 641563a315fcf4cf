/*
 * Answers a press on an unusable control with a sound, a notice if there is a reason, and a
 * sideways shake that dies away. OnPointerClick decides, Refuse starts the shake, Update moves the
 * object around rest_, and Stop puts it back there.
 */
#include "ui/DisabledFeedback.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
#include "services/SoundManager.h"
#include "ui/LocalizationManager.h"
#include "ui/NoticeAutoHidePopup.h"
#include "ui/UI_Manager.h"

void DisabledFeedback::OnPointerClick(engine::PointerEventData&) {
  // A control refuses by its own flag; anything else (a picture that takes
  // presses) by its canvas groups'.
  auto* control = gameObject().GetComponent<engine::Selectable>();
  const bool usable = control ? control->IsInteractable() : engine::CanvasGroup::AllowsInteraction(gameObject());
  if (refuse_always_ || !usable) Refuse();
}

void DisabledFeedback::Refuse() {
  ++refused_;
  if (auto* sound = SoundManager::Existing()) {
    // Loaded at the first refusal that finds a SoundManager and then shared by all instances. A
    // failed load is kept too, and refusals then stay silent.
    static const std::shared_ptr<const engine::AudioClip> clip = engine::Resources::LoadClip(kErrorClip);
    if (clip) sound->PlaySingle(clip);
  }
  const std::string reason = Reason();
  if (!reason.empty()) {
    auto* ui = UI_Manager::Existing();
    if (NoticeAutoHidePopup* notice = ui ? ui->popup_notice_.Get() : nullptr)
      notice->OpenPopup(reason, kReasonSeconds, {0, 0, 0});
  }
  // Taken only at rest: a press during a shake would store a shifted position, and the control
  // would creep away.
  if (!shaking_) rest_ = gameObject().transform().localPosition;
  shaking_ = true;
  elapsed_ = 0;
}

std::string DisabledFeedback::Reason() const {
  if (reason_) return reason_();
  if (reason_key_.empty()) return "";
  auto* texts = LocalizationManager::Existing();
  return texts ? texts->GetLocalizedValue(reason_key_) : "";
}

void DisabledFeedback::Update() {
  if (!shaking_) return;
  elapsed_ += engine().DeltaTime();
  if (elapsed_ >= kShakeSeconds) {
    Stop();
    return;
  }
  const double t = elapsed_ / kShakeSeconds;
  // Two full waves under a fading height: at t = 0.125 the offset is 12 * 0.875 = 10.5, and at t =
  // 1 it is 0.
  const double offset = kShakeDistance * (1 - t) * std::sin(2 * std::numbers::pi * kShakeTurns / 2 * t);
  gameObject().transform().localPosition = rest_ + engine::Vec3{static_cast<float>(offset), 0, 0};
}

void DisabledFeedback::OnDisable() { Stop(); }

// Skipped time counts as shaken, so the next Update may end the shake at once.
void DisabledFeedback::OnVisualsResumed(double skipped) { elapsed_ += skipped; }

void DisabledFeedback::Stop() {
  if (!shaking_) return;
  shaking_ = false;
  gameObject().transform().localPosition = rest_;
}
