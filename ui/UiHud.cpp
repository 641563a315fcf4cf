#include "ui/UiHud.h"

#include <chrono>
#include <memory>

#include "board/Board_Manager.h"
#include "board/MainBoard.h"
#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "engine/GameObject.h"
#include "engine/TextFormat.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "events/BoosterButton.h"
#include "events/Event_Manager.h"
#include "flow/GameStateIngame.h"
#include "flow/Nix.h"
#include "ui/HelpTip.h"
#include "ui/ListView.h"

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
  // The development display owns the gauge while it runs.
  if (develop_board_state_) return;
  tp_gage_value_ = value;
  if (engine::Scrollbar* bar = tp_gage_.Get()) bar->SetSize(value);
}

void UiHud::UpdateTp(int32_t tp, int32_t need) {
  engine::Text* text = tp_percent_text_.Get();
  if (!text || develop_board_state_) return;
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

// ---- the board's development ----

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get()) o->SetActive(on);
}
}  // namespace

float UiHud::DevelopGauge(double full, double remaining) {
  if (full <= 0) return 0;
  if (remaining <= 0) return 1;
  return remaining < full ? static_cast<float>((full - remaining) / full) : 0.0f;
}

void UiHud::ActiveDevelopBoardState() {
  // A display whose routine died with a hidden HUD starts again.
  if (develop_board_state_ && develop_routine_) return;
  develop_board_state_ = false;
  develop_full_seconds_ = 0;
  if (!UpdateDevelopmentBoard()) return;
  if (IsActiveAndEnabled()) develop_routine_ = StartCoroutine(DevelopRoutine());
}

engine::Routine UiHud::DevelopRoutine() {
  while (true) {
    co_await engine::WaitSeconds{kDevelopRefreshSeconds};
    if (!UpdateDevelopmentBoard()) co_return;
  }
}

bool UiHud::UpdateDevelopmentBoard() {
  const bool first = !develop_board_state_;
  develop_board_state_ = true;
  Board_Manager* boards = Board_Manager::Existing();
  const bool developing = boards && boards->IsProcessBoardDevelopment();
  const bool complete = developing && boards->IsBoardDevelopmentComplete();
  if (!developing) {
    DisableDevelopBoardState();
    return false;
  }
  Show(button_dev_board_, developing);
  Show(button_dev_compleat_board_, complete);
  if (first) {
    std::shared_ptr<const Board_Info> board;
    if (!boards->GetBoardInfo(Game_Data_Manager::Instance()->current_game_data_.board_key_, board)) {
      DisableDevelopBoardState();
      return false;
    }
    develop_full_seconds_ = CommonValue::GetBoardUpgradeCostHour(board->generation_) * 3600.0;
    if (develop_full_seconds_ <= 0) {
      DisableDevelopBoardState();
      return false;
    }
  }
  const auto end = Board_Manager::DevelopmentEndTime();
  const double remaining = end ? std::chrono::duration<double>(*end - Board_Manager::RealTime()).count() : 0.0;
  engine::Text* text = tp_percent_text_.Get();
  if (remaining <= 0) {
    tp_gage_value_ = 1;
    if (text) text->SetText("");
    if (!develop_board_alarm_) {
      // No help bit: the next run of the display tells again.
      HelpTip::Show("tutorial_tip_title_10", "tutorial_tip_text_10", HelpViewType::none);
      develop_board_alarm_ = true;
    }
  } else {
    tp_gage_value_ = DevelopGauge(develop_full_seconds_, remaining);
    if (text) text->SetText(Nix::ConvertTime(remaining, Nix::ConvertTimeType::normal));
  }
  if (engine::Scrollbar* bar = tp_gage_.Get()) bar->SetSize(tp_gage_value_);
  return true;
}

void UiHud::DisableDevelopBoardState() {
  develop_board_state_ = false;
  develop_board_alarm_ = false;
  Show(button_dev_board_, false);
  Show(button_dev_compleat_board_, false);
  StopCoroutine(develop_routine_);
  develop_routine_ = {};
  if (MainBoard* board = MainBoard::Current()) board->UpdateTpText();
}

void UiHud::UpdateBonusSwitch() {
  ListView* list = list_view_.Get();
  if (!list) return;
  list->ClearData();
  auto* events = Event_Manager::Existing();
  const int32_t gold = events ? events->GetBonusSwitchBuffValue(Buff_Type::add_gold) : 0;
  const int32_t speed = events ? events->GetBonusSwitchBuffValue(Buff_Type::signal_output) : 0;
  bool rows = false;
  if (gold > 0)
    rows |= list->AddData("Bonus Combo",
                          engine::FormatIndexed("<color=yellow>GOLD</color><size=35> UP</size> <size=80>{0}</size>%",
                                                {std::to_string(gold)}));
  if (speed > 0)
    rows |= list->AddData("Bonus Combo",
                          engine::FormatIndexed("<color=red>SPEED</color><size=35> UP</size> <size=80>{0}</size>%",
                                                {std::to_string(speed)}));
  list->gameObject().SetActive(rows);
}
