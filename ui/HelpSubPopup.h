#pragma once

#include <cstdint>

#include "engine/Handle.h"
#include "ui/SubPopupMenu.h"

class ListView;
enum class HelpViewType : int32_t;

// The help list: ten rows, each an icon and a few words on one part of the game.
class HelpSubPopup : public SubPopupMenu {
 public:
  static constexpr int kRows = 10;
  engine::Ref<ListView> list_view_;

  HelpSubPopup() { popup_menu_type_ = SubMenuPopup::SubMenuPopup_Help; }

  void ShowPopup() override;
  void ClosePopup() override;
  void LoadData();
  // The row icon of a hint's kind.
  static int32_t GetIcon(HelpViewType type);
};
