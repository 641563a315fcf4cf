#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// The popup about one module: level-up, purchase and change.
// So far it only shows and hides.
class ModuleInfoPopup : public engine::Component {
 public:
  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void HidePopup() { gameObject().SetActive(false); }
};
