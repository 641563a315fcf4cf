#pragma once

#include "engine/Component.h"

// The bonus switch that shows up on the board for combo steps. A stand-in
// until the bonus switch is built: restoring the combo does nothing yet.
class BonusSwitch : public engine::Component {
 public:
  void RestoreCombo() { ++restores_; }
  int restores_ = 0;
};
