#pragma once

#include "engine/Handle.h"
#include "flow/SceneSingleton.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine
class BatteryInfoPopup;
class BoardPopup;
class LevelUpPopup;
class ListViewHelpBoard;
class ModuleInfoPopup;
class NormalPopup;
class NoticeAutoHidePopup;
class ServiceBoardPopup;
class ReassemblePopup;
class RewardPopup;
class TutorialWindow;
class WarningPopup;

// Holder of the top-level panels and the shared popups; decides which popup
// the back key closes.
class UI_Manager : public SceneSingleton<UI_Manager> {
 public:
  // Panels.
  engine::Ref<engine::GameObject> lobby_ui_;    // shown during login
  engine::Ref<engine::GameObject> ingame_ui_;   // the heads-up display and menus
  engine::Ref<engine::GameObject> loading_ui_;  // never shown by the flow

  // Shared popups.
  engine::Ref<RewardPopup> popup_reward_;
  engine::Ref<ModuleInfoPopup> popup_module_info;
  engine::Ref<WarningPopup> popup_warning;
  engine::Ref<NormalPopup> popup_normal;
  engine::Ref<ServiceBoardPopup> popup_service_board_;  // achievements, leaderboards, gem shop
  engine::Ref<BoardPopup> popup_board;
  engine::Ref<LevelUpPopup> popup_levelup_;
  engine::Ref<ListViewHelpBoard> help_board_;
  engine::Ref<NoticeAutoHidePopup> popup_notice_;
  engine::Ref<BatteryInfoPopup> popup_battery_;
  engine::Ref<TutorialWindow> tutorial_;
  engine::Ref<ReassemblePopup> popup_reassemble_;

  // The UI root's group, taken from this object when the manager starts.
  engine::Ref<engine::CanvasGroup> my_canvas_group_;

  void ActiveLobbyUI();
  void DisableLobbyUI();
  void ActiveIngameUI();
  void DisableIngameUI();
  void ActiveLoadingUI();
  void DisableLoadingUI();
  void EnableInteractable();
  void DisableInteractable();

  // Closes at most one popup: the main menu's top sub-popup (or the menu),
  // else the topmost open one of the normal, warning, module information,
  // reward, board, battery and reassemble popups. Whether it closed one.
  bool ClosePopup();
  // Whether one of its popups or the tutorial is open over the game, taking
  // the taps meant for the board and the HUD.
  bool AnyPopupShown() const;

 protected:
  void Start() override;
};
