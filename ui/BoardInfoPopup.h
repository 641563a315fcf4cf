#pragma once

#include "engine/Handle.h"
#include "ui/SubPopupMenu.h"

namespace engine {
class Text;
}
class GenerationImage;
class ListView;

// The main menu's page about the current board: its generation, how many
// modules it holds, and one row per module slot with the module's income.
class BoardInfoPopup : public SubPopupMenu {
 public:
  engine::Ref<engine::Text> name_text_;
  engine::Ref<engine::Text> sub_text_;
  engine::Ref<GenerationImage> generation_img_;
  engine::Ref<ListView> list_view_;
  engine::Ref<engine::GameObject> popup_back_;  // the dim behind it, when there is one

  BoardInfoPopup() { popup_menu_type_ = SubMenuPopup::SubMenuPopup_BoardInfo; }

  void ShowPopup() override;
  void ClosePopup() override;
  void LoadData();
};
