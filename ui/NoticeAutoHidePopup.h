#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// A short notice that hides itself after a given time.
// So far it only shows and hides.
class NoticeAutoHidePopup : public engine::Component {
 public:
  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void HidePopup() { gameObject().SetActive(false); }
};
