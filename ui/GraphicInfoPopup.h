#pragma once

#include <vector>

#include "engine/Handle.h"
#include "ui/SubPopupMenu.h"

namespace engine {
class Toggle;
}

// The graphics quality list: high first, low second, the chosen one on.
class GraphicInfoPopup : public SubPopupMenu {
 public:
  std::vector<engine::Ref<engine::Toggle>> graphics_;

  GraphicInfoPopup() { popup_menu_type_ = SubMenuPopup::SubMenuPopup_Qulity; }

  void ShowPopup() override;
  void SetGraphics();
};
