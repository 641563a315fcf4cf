/*
 * Fills a page about the current board from the saved game and the board and module tables.
 * ShowPopup loads the data before it activates the page, so the texts and rows are set by the time
 * it appears. ClosePopup empties the list again, and each opening builds the rows anew from the
 * saved module map.
 */
#include "ui/BoardInfoPopup.h"

#include <memory>
#include <string>

#include "board/Board_Manager.h"
#include "board/GenerationImage.h"
#include "board/Module_Manager.h"
#include "data/Game_Data_Manager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TextFormat.h"
#include "engine/ui/Text.h"
#include "flow/Nix.h"
#include "ui/ListView.h"
#include "ui/LocalizationManager.h"
#include "ui/PopupEffect.h"

void BoardInfoPopup::ShowPopup() {
  LoadData();
  gameObject().SetActive(true);
  PopupEffect::BringToFront(gameObject(), popup_back_.Get());
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(true);
}

void BoardInfoPopup::ClosePopup() {
  if (ListView* list = list_view_.Get()) list->ClearData();
  gameObject().SetActive(false);
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(false);
}

void BoardInfoPopup::LoadData() {
  const Game_Data& game = Game_Data_Manager::Instance()->current_game_data_;
  std::shared_ptr<const Board_Info> board;
  // Returns before any text or row is touched; ShowPopup still goes on to open the page.
  if (!Board_Manager::Instance()->GetBoardInfo(game.board_key_, board)) {
    engine::Log::Error("BoardInfoPopup find fail current board");
    return;
  }
  auto* texts = LocalizationManager::Instance();
  if (engine::Text* t = name_text_.Get())
    t->SetText(
        engine::FormatIndexed(texts->GetLocalizedValue("generation_board"), {std::to_string(board->generation_)}));
  if (engine::Text* t = sub_text_.Get())
    t->SetText(engine::FormatIndexed(texts->GetLocalizedValue("popup_board_support_modules"),
                                     {std::to_string(board->slot_count_)}));
  // Generation 1 is image 0.
  if (GenerationImage* image = generation_img_.Get()) image->DrawImage(board->generation_ - 1, false, false);

  ListView* list = list_view_.Get();
  if (!list) return;
  // Rows are appended below, so a second load without a close in between would otherwise list each
  // module twice.
  list->ClearData();
  Module_Manager* modules = Module_Manager::Instance();
  for (const auto& [slot, saved] : game.save_module_map_) {
    // A slot with no saved module gets no row, and neither does one whose key is not in the module
    // table.
    if (!saved) continue;
    std::shared_ptr<const Module_Info> info;
    if (!modules->GetModuleInfo(saved->module_key_, info)) continue;
    const std::string icon = engine::FormatIndexed("Texture/Modules/{0}", {info->texture_name_});
    const std::string name = texts->GetLocalizedValue(info->name_);
    // An active module shows its name, generation, total level and income; an inactive one shows
    // only its name and a grey dash in place of the income.
    if (saved->active_module_slot_) {
      // Needed only as the call's third argument; the row does not show it.
      int64_t lost = 0;
      list->AddData(
          icon,
          engine::FormatIndexed(texts->GetLocalizedValue("popup_module_info"),
                                {name, std::to_string(info->generation_),
                                 std::to_string(modules->TotalLevel(info->module_key_, saved->current_level_))}),
          Nix::ConvertGold(modules->GetRewardGold(info->module_key_, saved->current_level_, lost)));
    } else {
      list->AddData(icon, engine::FormatIndexed(texts->GetLocalizedValue("popup_disable_module_info"), {name}),
                    "<color=grey>$  -</color>");
    }
  }
}
