#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// The popup about the main board and its development.
// So far it only shows and hides.
class BoardPopup : public engine::Component {
 public:
  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void HidePopup() { gameObject().SetActive(false); }
};
