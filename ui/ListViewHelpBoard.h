#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// The help board listing the one-time hints already shown.
// So far it only shows and hides.
class ListViewHelpBoard : public engine::Component {
 public:
  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void HidePopup() { gameObject().SetActive(false); }
};
