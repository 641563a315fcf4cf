#include "ui/UiHud.h"

#include "engine/GameObject.h"
#include "engine/TextFormat.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "events/Event_Manager.h"
#include "flow/Nix.h"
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
