#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

// The help board listing the one-time hints already shown.
// So far it only shows and hides.
class ListViewHelpBoard : public engine::Component {
 public:
  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void HidePopup() { gameObject().SetActive(false); }
  // Posts a hint card (stand-in: shows the board and counts the cards).
  bool AddHelpData(const std::string& /*title*/, const std::string& /*value*/, int32_t /*type*/) {
    gameObject().SetActive(true);
    ++cards_;
    return true;
  }
  int cards_ = 0;
};
