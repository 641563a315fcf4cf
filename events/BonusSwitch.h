#pragma once

#include <cstdint>

#include "engine/Component.h"

// The bonus switch that shows up on the board for combo steps. A stand-in
// until the bonus switch is built: restoring the combo does nothing yet.
class BonusSwitch : public engine::Component {
 public:
  void RestoreCombo() { ++restores_; }
  int restores_ = 0;
  // Stand-in until the switch is built: the combo step falls back by minus
  // (never below 0) when the application resumes after a while.
  int32_t step_ = 0;
  void MinusStep(double minus) { step_ = minus < step_ ? static_cast<int32_t>(step_ - minus) : 0; }
};
