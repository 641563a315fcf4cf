#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// The popup about the battery and its upgrade.
// So far it only shows and hides.
class BatteryInfoPopup : public engine::Component {
 public:
  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void HidePopup() { gameObject().SetActive(false); }
};
