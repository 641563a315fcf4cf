#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

// A popup that hides itself after a while by shrinking away while it flies
// to hide_target_point_ (the notice and the level-up popup).
class FlyOutPopup : public engine::Component {
 public:
  static constexpr double kShrinkSeconds = 0.4;
  static constexpr double kFlySeconds = 0.5;

  // Local position the panel flies to while hiding; (0,0,0) until set.
  engine::Vec3 hide_target_point_{};

  // Shrinks and flies out; when the flight ends the panel is reset and hidden.
  void HidePopup();
  // Back at the centre (local (0,0,0)) at full size.
  void ResetTweenValue();
  bool IsShown() const;

 protected:
  // The first steps of every open: running tweens end at once, the panel is
  // reset, a pending hide is cancelled, and the panel shows at the front.
  void BeginOpen();
  // Hides the panel after `seconds`; a later open cancels it.
  void ScheduleHide(double seconds);

 private:
  uint64_t pending_hide_ = 0;
};
