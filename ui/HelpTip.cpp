/*
 * Posts hints to the help board and keeps the kinds already shown in the local save data. ShowOnce
 * checks the record, posts through Show and then records the kind.
 */
#include "ui/HelpTip.h"

#include <string>

#include "data/Game_Data_Manager.h"
#include "flow/Nix.h"
#include "ui/ListViewHelpBoard.h"
#include "ui/LocalizationManager.h"
#include "ui/UI_Manager.h"

namespace {
// A reference, so that ShowOnce writes straight into the save data.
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
  // Recording comes after posting: a hint the board did not take stays unrecorded and can be tried
  // again.
  if (WasShown(type) || !Show(title_key, text_key, type)) return false;
  HelpView() = Nix::AddState(HelpView(), static_cast<int32_t>(type));
  return true;
}
