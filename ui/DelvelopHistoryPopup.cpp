/*
 * Fills a list with nine captioned figures from the current game data just before the popup is
 * shown and empties it on closing, so the figures are those of the moment of opening and do not
 * move while it is open.
 */
#include "ui/DelvelopHistoryPopup.h"

#include "data/Game_Data_Manager.h"
#include "engine/TextFormat.h"
#include "flow/Nix.h"
#include "ui/ListView.h"
#include "ui/LocalizationManager.h"

void DelvelopHistoryPopup::ShowPopup() {
  LoadData();
  gameObject().SetActive(true);
}

void DelvelopHistoryPopup::ClosePopup() {
  if (ListView* list = list_view_.Get()) list->ClearData();
  gameObject().SetActive(false);
}

void DelvelopHistoryPopup::LoadData() {
  ListView* list = list_view_.Get();
  if (!list) return;
  // Keeps a second load without a close in between from listing every row twice.
  list->ClearData();
  const Game_Data& game = Game_Data_Manager::Instance()->current_game_data_;
  auto* texts = LocalizationManager::Instance();
  auto row = [&](const char* key, const std::string& value) { list->AddData(texts->GetLocalizedValue(key), value); };
  row("operate_time", Nix::ConvertTime(static_cast<double>(game.play_time_), Nix::ConvertTimeType::normal));
  row("operate_total_time",
      Nix::ConvertTime(static_cast<double>(game.accumulate_play_time_), Nix::ConvertTimeType::normal));
  row("have_gold", Nix::ConvertGold(game.gold_));
  row("cumulative_gold", Nix::ConvertGold(game.total_gold_));
  row("accumulate_gold", Nix::ConvertGold(game.accumulate_gold_));
  row("have_tp", engine::GroupThousands(game.have_technical_point_));
  row("total_tp", engine::GroupThousands(game.accumulate_techinical_point));
  row("accumulate_tp", engine::GroupThousands(game.total_accumulate_techinical_point_));
  // The stored number is shown as it stands, without scaling: 25 reads 25%.
  row("reassemble_bonus", engine::FormatIndexed("{0}%", {std::to_string(game.reassemble_add_gold_)}));
}
