#include "events/Event_Manager.h"

#include "board/Board_Manager.h"
#include "board/MainBoard.h"
#include "data/TableLoader.h"
#include "flow/Nix.h"

void Event_Manager::Start() { LoadEventData(); }

bool Event_Manager::LoadEventData() {
  constexpr const char* kError = "LoadEventData load error";
  bool events = LoadTable<Event_Datas, Event_Data>(
      "Data/EventData", "event_infos_", &Event_Datas::event_infos_, kError,
      [this](const Event_Data& row) { return event_data_map_.Add(row.key_, std::make_shared<const Event_Data>(row)); });
  bool buffs = LoadTable<Buff_Datas, Buff_Data>(
      "Data/BuffData", "buffs_", &Buff_Datas::buffs_, kError,
      [this](const Buff_Data& row) { return buff_data_map_.Add(row.key_, std::make_shared<const Buff_Data>(row)); });
  return events && buffs;
}

int32_t Event_Manager::GetBonusSwitchBuffValue(Buff_Type type) const {
  auto it = bonus_switch_buff_map_.find(type);
  return it == bonus_switch_buff_map_.end() ? 0 : it->second;
}

int32_t Event_Manager::GetExpValue(Exp_type type, int32_t value) {
  int32_t unit = 0;
  switch (type) {
    case Exp_type::Common_Repair:
      unit = 2;
      break;
    case Exp_type::Common_Booster:
      unit = 7;
      break;
    case Exp_type::Common_Gold:
    case Exp_type::Common_Tp:
      unit = 1;
      break;
    case Exp_type::Battery_Charge:
    case Exp_type::Battery_Fast_Charge:
      unit = 4;
      break;
    case Exp_type::Battery_Upgrade:
      unit = 15;
      break;
    case Exp_type::Battery_Booster:
      unit = 10;
      break;
    case Exp_type::Board_Upgrade:
      unit = 500;
      break;
  }
  return value * unit;
}

int32_t Event_Manager::GetAutoRepairTime(BreakdownType type) const {
  int32_t seconds = 0;
  switch (type) {
    case BreakdownType::Module_Failure:
    case BreakdownType::Battery_Delay:
      seconds = 180;
      break;
    case BreakdownType::Module_Heating:
    case BreakdownType::Battery_Discharge:
    case BreakdownType::Board_Flooding:
      seconds = 600;
      break;
    case BreakdownType::Module_Delay:
    case BreakdownType::Battery_Heating:
    case BreakdownType::Board_Screen_Breakage:
      seconds = 300;
      break;
    default:
      return 0;
  }
  auto* boards = Board_Manager::Existing();
  const MainBoard* board = boards ? boards->main_board_.Get() : nullptr;
  if (board && board->level_data_ && board->level_data_->repair_buff_ >= 1)
    seconds -= static_cast<int32_t>(static_cast<float>(seconds) * static_cast<float>(board->level_data_->repair_buff_) /
                                    100.0f);
  return seconds;
}

bool Event_Manager::IsBoosterEvent(AD_BOOSTER_EVENT state) const {
  return Nix::IsState(ad_booster_value_, static_cast<int32_t>(state));
}

void Event_Manager::AddBoosterState(AD_BOOSTER_EVENT state) {
  if (IsBoosterEvent(state)) return;
  ad_booster_value_ = Nix::AddState(ad_booster_value_, static_cast<int32_t>(state));
  ApplyBoosterEvent(state);
}

void Event_Manager::SubBoosterState(AD_BOOSTER_EVENT state) {
  if (!IsBoosterEvent(state)) return;
  ad_booster_value_ = Nix::SubState(ad_booster_value_, static_cast<int32_t>(state));
  DisableBoosterEvent(state);
}

bool Event_Manager::IsHappyHour(Happy_Hour_Event state) const {
  return Nix::IsState(happy_hour_value_, static_cast<int32_t>(state));
}
