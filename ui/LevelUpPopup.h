#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/GameObject.h"

// The popup announcing a new player level; it hides itself after a while.
// So far it only shows and hides.
class LevelUpPopup : public engine::Component {
 public:
  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void HidePopup() { gameObject().SetActive(false); }
  void OpenPopup(int32_t /*old_level*/, int32_t new_level) {
    gameObject().SetActive(true);
    shown_level_ = new_level;
  }
  int32_t shown_level_ = 0;
};
