#pragma once

#include "engine/Component.h"

// Draws text with the fonts of the run's language, which the localization
// manager fixes when it starts (a stored choice may differ from the device's
// language). Its object comes after the manager's.
class RunFont : public engine::Component {
 protected:
  void Start() override;
};
