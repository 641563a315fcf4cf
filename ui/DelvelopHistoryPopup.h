#pragma once

#include "engine/Handle.h"
#include "ui/SubPopupMenu.h"

class ListView;

// The player's totals: play time, gold and TP held, earned and kept over
// reassembles, and the reassemble bonus.
class DelvelopHistoryPopup : public SubPopupMenu {
 public:
  engine::Ref<ListView> list_view_;

  DelvelopHistoryPopup() { popup_menu_type_ = SubMenuPopup::SubMenuPopup_Develop_History; }

  void ShowPopup() override;
  void ClosePopup() override;
  void LoadData();
};
