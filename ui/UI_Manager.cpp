#include "ui/UI_Manager.h"

#include "ui/ServiceBoardPopup.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/MainMenu.h"
#include "ui/ModuleInfoPopup.h"
#include "ui/NormalPopup.h"
#include "ui/RewardPopup.h"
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
  if (MainMenu* menu = MainMenu::Existing(); menu && menu->CloseTopPopup()) return true;
  if (ServiceBoardPopup* popup = popup_service_board_.Get(); popup && popup->IsShown()) {
    popup->ClosePopup();
    return true;
  }
  if (NormalPopup* popup = popup_normal.Get(); popup && popup->IsShown()) {
    popup->HidePopup();
    return true;
  }
  if (WarningPopup* popup = popup_warning.Get(); popup && popup->IsShown()) {
    popup->HidePopup();
    return true;
  }
  if (ModuleInfoPopup* popup = popup_module_info.Get(); popup && popup->IsShown()) {
    popup->HidePopup();
    return true;
  }
  if (RewardPopup* popup = popup_reward_.Get(); popup && popup->IsShown()) {
    popup->HidePopup();
    return true;
  }
  return false;
}
