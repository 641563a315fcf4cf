/*
 * Puts hints on the help board and records in the saved help_view_ which kinds have been shown.
 * ShowOnceFor first makes sure the control can be used, then hands over to ShowOnce, which calls
 * Show and records the kind.
 */
#include "ui/HelpTip.h"

#include <string>

#include "data/Game_Data_Manager.h"
#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
#include "flow/GameState.h"
#include "flow/Nix.h"
#include "ui/ListViewHelpBoard.h"
#include "ui/LocalizationManager.h"
#include "ui/UI_Manager.h"

namespace {
// Returns a reference, so ShowOnce writes straight into the save data.
int32_t& HelpView() { return Game_Data_Manager::Instance()->local_save_data_.help_view_; }
}  // namespace

bool HelpTip::WasShown(HelpViewType type) { return Nix::IsState(HelpView(), static_cast<int32_t>(type)); }

bool HelpTip::Show(std::string_view title_key, std::string_view text_key, HelpViewType type) {
  ListViewHelpBoard* board = UI_Manager::Instance()->help_board_.Get();
  if (!board) return false;
  auto* texts = LocalizationManager::Instance();
  return board->AddHelpData(texts->GetLocalizedValue(std::string(title_key)),
                            texts->GetLocalizedValue(std::string(text_key)), type);
}

bool HelpTip::ShowOnce(std::string_view title_key, std::string_view text_key, HelpViewType type) {
  // The kind is recorded only after the board has taken the hint, so a hint that could not be
  // shown may be tried again.
  if (WasShown(type) || !Show(title_key, text_key, type)) return false;
  HelpView() = Nix::AddState(HelpView(), static_cast<int32_t>(type));
  return true;
}

// A null control never answers, but a missing GameState or UI_Manager does not stand in the way.
bool HelpTip::Answers(const engine::GameObject* control) {
  if (!control || !control->ActiveInHierarchy() || !engine::CanvasGroup::AllowsInteraction(*control)) return false;
  // A control without a Selectable passes on its canvas groups alone.
  if (const auto* selectable = control->GetComponent<engine::Selectable>(); selectable && !selectable->Interactable())
    return false;
  // Before play (the board still loading) nothing on it answers yet.
  if (const GameState* state = GameState::Existing(); state && state->CurrentState() != Game_State::InGame_Game)
    return false;
  // A popup over the game takes the taps meant for what lies under it.
  const UI_Manager* ui = UI_Manager::Existing();
  return !ui || !ui->AnyPopupShown();
}

bool HelpTip::ShowOnceFor(const engine::GameObject* control, std::string_view title_key, std::string_view text_key,
                          HelpViewType type) {
  // A control that does not answer yet leaves the hint unrecorded, so a later call can still show
  // it.
  if (WasShown(type) || !Answers(control)) return false;
  return ShowOnce(title_key, text_key, type);
}
