#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/PointerEvents.h"

// A press on a control that cannot be used now: instead of doing nothing it
// shakes a little and plays the error sound. Put it beside a button or
// toggle; it answers only while that control is not interactable (its own
// flag or a canvas group's), or always when `refuse_always_` is set (a
// button whose only look is the unusable one). With a reason it also says
// why, in a short notice.
class DisabledFeedback : public engine::Component, public engine::PointerClickHandler {
 public:
  // The shake is only seen; the refusal counts and sounds in the click.
  DisabledFeedback() { SetVisualOnly(); }
  static constexpr const char* kErrorClip = "Sounds/ui_error";
  static constexpr double kShakeSeconds = 0.3;
  static constexpr float kShakeDistance = 12;  // canvas units to each side
  static constexpr float kShakeTurns = 4;      // to-and-fro movements in the shake

  static constexpr float kReasonSeconds = 2.f;

  bool refuse_always_ = false;
  // Localization key of the notice a refused press shows; empty shows none.
  std::string reason_key_;
  // Or a reason worked out at the press (already localized); wins over the key.
  std::function<std::string()> reason_;

  void OnPointerClick(engine::PointerEventData& data) override;
  // Shakes and sounds as a refused press does, and shows the reason if any.
  void Refuse();
  // The reason a press would be refused with now (localized), empty for none.
  std::string Reason() const;
  bool Shaking() const { return shaking_; }
  // How often a press was refused (tests and the driver's checks read it).
  int RefusedCount() const { return refused_; }

 protected:
  void Update() override;
  void OnDisable() override;
  void OnVisualsResumed(double skipped) override;

 private:
  void Stop();

  bool shaking_ = false;
  double elapsed_ = 0;
  engine::Vec3 rest_{};
  int refused_ = 0;
};
