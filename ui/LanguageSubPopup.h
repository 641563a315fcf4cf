#pragma once

#include <vector>

#include "engine/Handle.h"
#include "ui/SubPopupMenu.h"

namespace engine {
class Toggle;
}

// The language list: Korean, English and Japanese toggles, the chosen one on.
class LanguageSubPopup : public SubPopupMenu {
 public:
  std::vector<engine::Ref<engine::Toggle>> languages;

  LanguageSubPopup() { popup_menu_type_ = SubMenuPopup::SubMenuPopup_Lang; }

  void ShowPopup() override;
  void SetLanguage();
};
