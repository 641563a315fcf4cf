#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// The three-choice repair popup: pay gems, watch an advertisement, or the plain choice.
// So far it only shows and hides.
class WarningPopup : public engine::Component {
 public:
  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void HidePopup() { gameObject().SetActive(false); }
};
