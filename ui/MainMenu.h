#pragma once

#include <utility>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/ui/PointerEvents.h"
#include "flow/SceneSingleton.h"
#include "ui/SubMenuPopup.h"

namespace engine {
class GameObject;
class UiImage;
}  // namespace engine
class SubPopupMenu;

// The sliding main menu and its sub-menu popups, of which at most one is
// open. It sits on the menu's handle: a swipe of more than kSwipe to the
// right opens the menu, one to the left closes it, and a tap toggles it.
class MainMenu : public SceneSingleton<MainMenu>,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerClickHandler {
 public:
  static constexpr float kSwipe = 10;
  static constexpr double kSlideSeconds = 0.2;

  bool opened = false;
  bool down_ = false;
  engine::Vec2 picking_point_{};
  engine::Ref<engine::GameObject> move_target_;  // the sliding panel
  std::vector<engine::Ref<SubPopupMenu>> sub_popups_;
  // Filled from sub_popups_ when the menu starts, in their order.
  std::vector<std::pair<SubMenuPopup, engine::Ref<SubPopupMenu>>> submenus_;
  engine::Ref<engine::UiImage> img_;  // the handle's picture
  engine::Ref<engine::GameObject> shop_button_;
  engine::Ref<engine::GameObject> login_button_;
  // Where the panel rests open and closed (its local x), and the dim shown
  // behind it while it is open.
  float open_x_ = 0;
  float closed_x_ = 800;
  engine::Ref<engine::GameObject> dim_;

  void Open();
  void Close();
  void ShowSubMenu(SubMenuPopup open_menu);
  void CloseSubMenu(SubMenuPopup close_menu);
  bool OpenedSubMenu(SubMenuPopup open_menu) const;
  // Closes the first open sub-menu popup, else the open menu; whether it closed something.
  bool CloseTopPopup();
  // The sub-menu popup CloseTopPopup would close, if any.
  const engine::GameObject* OpenSubMenu() const;
  void CloseAllPopup();

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnPointerClick(engine::PointerEventData& data) override;

 protected:
  void Start() override;
  // The game's screen went away under the menu: everything closes at once.
  void OnDisable() override;

 private:
  SubPopupMenu* Find(SubMenuPopup menu) const;
  void HandleEnabled(bool enabled);
  void CoverHelpBoard(bool covered);
};
