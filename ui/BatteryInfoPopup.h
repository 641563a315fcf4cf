#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/GameObject.h"

// The popup about the battery and its upgrade.
// So far it only shows and hides.
class BatteryInfoPopup : public engine::Component {
 public:
  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void HidePopup() { gameObject().SetActive(false); }
  void OpenPopup(int32_t battery_key) {
    gameObject().SetActive(true);
    battery_key_ = battery_key;
  }
  int32_t battery_key_ = 0;
};
