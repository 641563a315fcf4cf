#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// The offline-reward popup: the normal reward or a doubled one for gems or an advertisement.
// So far it only shows and hides.
class RewardPopup : public engine::Component {
 public:
  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void HidePopup() { gameObject().SetActive(false); }
};
