#include "ui/UI_Manager.h"

#include <functional>

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/BatteryInfoPopup.h"
#include "ui/BoardPopup.h"
#include "ui/MainMenu.h"
#include "ui/ModuleInfoPopup.h"
#include "ui/NormalPopup.h"
#include "ui/ReassemblePopup.h"
#include "ui/RewardPopup.h"
#include "ui/ServiceBoardPopup.h"
#include "ui/TutorialWindow.h"
#include "ui/WarningPopup.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& panel, bool show) {
  if (engine::GameObject* object = panel.Get()) object->SetActive(show);
}
}  // namespace

void UI_Manager::Start() {
  DisableLobbyUI();
  DisableIngameUI();
  DisableLoadingUI();
  my_canvas_group_ = gameObject().GetComponent<engine::CanvasGroup>();
}

void UI_Manager::ActiveLobbyUI() { Show(lobby_ui_, true); }
void UI_Manager::DisableLobbyUI() { Show(lobby_ui_, false); }
void UI_Manager::ActiveIngameUI() { Show(ingame_ui_, true); }
void UI_Manager::DisableIngameUI() { Show(ingame_ui_, false); }
void UI_Manager::ActiveLoadingUI() { Show(loading_ui_, true); }
void UI_Manager::DisableLoadingUI() { Show(loading_ui_, false); }

void UI_Manager::EnableInteractable() {
  if (engine::CanvasGroup* group = my_canvas_group_.Get()) group->SetInteractable(true);
}
void UI_Manager::DisableInteractable() {
  if (engine::CanvasGroup* group = my_canvas_group_.Get()) group->SetInteractable(false);
}

bool UI_Manager::ClosePopup() {
  // Every open popup comes to the front of the popup canvas, so the one
  // drawn last is the one on top: that one goes. The menu's own popups
  // count too: a page opened from a sub-menu goes before the sub-menu.
  struct Open {
    const engine::GameObject* panel = nullptr;
    std::function<void()> hide;
  };
  Open top;
  auto consider = [&top](auto* popup, auto hide) {
    if (!popup || !popup->IsShown()) return;
    const engine::GameObject& panel = popup->gameObject();
    if (top.panel && (panel.Parent() != top.panel->Parent() || panel.SiblingIndex() < top.panel->SiblingIndex()))
      return;
    top = {&panel, [popup, hide] { (popup->*hide)(); }};
  };
  consider(popup_normal.Get(), &NormalPopup::HidePopup);
  consider(popup_warning.Get(), &WarningPopup::HidePopup);
  consider(popup_module_info.Get(), &ModuleInfoPopup::HidePopup);
  consider(popup_reward_.Get(), &RewardPopup::HidePopup);
  consider(popup_board.Get(), &BoardPopup::HidePopup);
  consider(popup_battery_.Get(), &BatteryInfoPopup::HidePopup);
  consider(popup_reassemble_.Get(), &ReassemblePopup::HidePopup);
  consider(popup_service_board_.Get(), &ServiceBoardPopup::ClosePopup);
  MainMenu* menu = MainMenu::Existing();
  const engine::GameObject* sub = menu ? menu->OpenSubMenu() : nullptr;
  // The menu's panel lies under the popup canvas: with no sub-menu open, an
  // open popup is over it.
  const bool over_menu = top.hide && (!sub || (top.panel->Parent() == sub->Parent() &&
                                                top.panel->SiblingIndex() > sub->SiblingIndex()));
  if (!over_menu && menu && menu->CloseTopPopup()) return true;
  if (!top.hide) return false;
  top.hide();
  return true;
}

bool UI_Manager::AnyPopupShown() const {
  // Asked on every gold change: only what this manager holds, no search of the scene.
  auto shown = [](const auto& ref) { return ref && ref->IsShown(); };
  return shown(popup_normal) || shown(popup_warning) || shown(popup_module_info) || shown(popup_reward_) ||
         shown(popup_board) || shown(popup_battery_) || shown(popup_reassemble_) || shown(popup_service_board_) ||
         shown(tutorial_);
}
