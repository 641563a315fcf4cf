#pragma once

#include <utility>
#include <vector>

#include "engine/Handle.h"
#include "flow/SceneSingleton.h"
#include "ui/SubMenuPopup.h"

namespace engine {
class GameObject;
}
class SubPopupMenu;

// The sliding main menu and its sub-menu popups, of which at most one is
// open. So far the menu opens and closes at once; the slide, the handle and
// the menu's buttons come with the menu itself.
class MainMenu : public SceneSingleton<MainMenu> {
 public:
  bool opened = false;
  engine::Ref<engine::GameObject> move_target_;  // the sliding panel
  std::vector<engine::Ref<SubPopupMenu>> sub_popups_;
  // Filled from sub_popups_ when the menu starts, in their order.
  std::vector<std::pair<SubMenuPopup, engine::Ref<SubPopupMenu>>> submenus_;

  void Open();
  void Close();
  void ShowSubMenu(SubMenuPopup open_menu);
  void CloseSubMenu(SubMenuPopup close_menu);
  bool OpenedSubMenu(SubMenuPopup open_menu) const;
  // Closes the first open sub-menu popup, else the open menu; whether it closed something.
  bool CloseTopPopup();
  void CloseAllPopup();

 protected:
  void Start() override;

 private:
  SubPopupMenu* Find(SubMenuPopup menu) const;
};
