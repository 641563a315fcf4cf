#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// The confirmation of a reassemble (a restart with a permanent bonus).
// So far it only shows and hides.
class ReassemblePopup : public engine::Component {
 public:
  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void HidePopup() { gameObject().SetActive(false); }
};
