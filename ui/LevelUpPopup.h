#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// The popup announcing a new player level; it hides itself after a while.
// So far it only shows and hides.
class LevelUpPopup : public engine::Component {
 public:
  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void HidePopup() { gameObject().SetActive(false); }
};
