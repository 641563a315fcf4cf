#include "ui/UiHud.h"

#include "board/MainBoard.h"
#include "engine/GameObject.h"
#include "engine/TextFormat.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "events/BoosterButton.h"
#include "flow/GameStateIngame.h"
#include "flow/Nix.h"

void UiHud::UpdateGold(int64_t gold) {
  if (engine::Text* text = text_gold_.Get()) text->SetText(Nix::ConvertGold(gold));
}

void UiHud::UpdateGem(int64_t gem) {
  if (engine::Text* text = text_point_.Get()) text->SetText(engine::GroupThousands(gem));
}

void UiHud::UpdateLoanGold(int64_t loan_gold) {
  engine::Text* text = text_loan_gold_.Get();
  if (!text) return;
  text->gameObject().SetActive(loan_gold > 0);
  text->SetText(Nix::ConvertGold(loan_gold));
}

void UiHud::UpdateLevel(const std::string& level) {
  if (engine::Text* text = text_level_.Get()) text->SetText(level);
}

void UiHud::TpGage(float value) {
  tp_gage_value_ = value;
  if (engine::Scrollbar* bar = tp_gage_.Get()) bar->SetSize(value);
}

void UiHud::UpdateTp(int32_t tp, int32_t need) {
  engine::Text* text = tp_percent_text_.Get();
  if (!text) return;
  std::string shown = engine::GroupThousands(tp);
  if (need > 0) shown += " / " + engine::GroupThousands(need);
  text->SetText(std::move(shown));
}

void UiHud::ActiveBoardUpgrade(bool active) {
  board_upgrade_ = active;
  if (engine::GameObject* button = button_upgrade_.Get()) button->SetActive(active);
}

void UiHud::UpdateBooster() {
  if (!gameObject().ActiveInHierarchy()) return;
  // The board's own in-game state, else whichever carries the flow.
  MainBoard* board = MainBoard::Current();
  GameState* state =
      board && board->ingame_state_ ? static_cast<GameState*>(board->ingame_state_.Get()) : GameState::Existing();
  if (!state || state->CurrentState() != Game_State::InGame_Game) return;
  BoosterButton* gold = booster_gold_.Get();
  BoosterButton* signal = booster_signal_.Get();
  BoosterButton* battery = booster_battery_.Get();
  if (!gold || !signal || !battery) return;
  gold->ApplyBoost();
  signal->ApplyBoost();
  battery->ApplyBoost();
}
