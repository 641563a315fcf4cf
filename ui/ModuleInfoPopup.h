#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

class Module;

// The popup about one module: level-up, purchase and change.
// So far it only shows and hides.
class ModuleInfoPopup : public engine::Component {
 public:
  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void HidePopup() { gameObject().SetActive(false); }
  void OpenPopup(Module* module) {
    gameObject().SetActive(true);
    module_ = module;
  }
  Module* module_ = nullptr;
};
