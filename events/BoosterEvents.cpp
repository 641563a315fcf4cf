// The booster parts of the event manager: durations and the effects a
// booster switches on and off with its flag.

#include <algorithm>

#include "board/Battery.h"
#include "board/MainBoard.h"
#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "events/Event_Manager.h"
#include "flow/Singleton.h"

namespace {
bool IsBooster(int32_t type) { return type == 1 || type == 2 || type == 4; }
}  // namespace

float Event_Manager::GetBoostHourTime(int32_t type) { return IsBooster(type) ? 4.0f : 0.0f; }

// The same four hours as above in seconds (4 × 3,600). The popup quotes the hours while the grant
// adds the seconds, so change both together.
float Event_Manager::GetBoostSecondTime(int32_t type) { return IsBooster(type) ? 14'400.0f : 0.0f; }

// Expects the flag to be set already, as AddBoosterState does. Gold returns at once because it
// changes nothing on the board here.
void Event_Manager::ApplyBoosterEvent(AD_BOOSTER_EVENT ad_event) {
  if (ad_event == AD_BOOSTER_EVENT::Ad_Booster_Gold || !IsBoosterEvent(ad_event)) return;
  MainBoard* board = MainBoard::Current();
  if (!board) return;
  if (ad_event == AD_BOOSTER_EVENT::Ad_Booster_Elec) {
    board->EnableBoosterLineEffect();
  } else if (ad_event == AD_BOOSTER_EVENT::Ad_Booster_Battery) {
    Battery* battery = board->battery_.Get();
    if (!battery) return;
    battery->AddState(Battery_State::Battery_State_Boosting_Capacity);
    // With a base of 1,000 and a factor of 0.5, a charge of 800 becomes 1,300, while 1,200 stops
    // at 1,500.
    const int32_t base = battery->Battery_Init_Max_Capacity();
    const auto add = static_cast<int32_t>(static_cast<float>(base) *
                                          Singleton<CommonValue>::Instance().ad_booster_battery_add_capacity_);
    battery->Current_Capacity(std::min(battery->Current_Capacity() + add, base + add));
  }
}

// Expects the flag to be cleared already, as SubBoosterState does. The stored end is emptied
// before the board is looked up, so the booster counts as ended even when there is no board.
void Event_Manager::DisableBoosterEvent(AD_BOOSTER_EVENT ad_event) {
  if (IsBoosterEvent(ad_event)) return;
  if (auto* data = Game_Data_Manager::Existing())
    data->current_game_data_.SetBoosterTime(static_cast<int32_t>(ad_event), "", true);
  MainBoard* board = MainBoard::Current();
  if (!board) return;
  if (ad_event == AD_BOOSTER_EVENT::Ad_Booster_Elec) {
    board->DisableBoosterLineEffect();
  } else if (ad_event == AD_BOOSTER_EVENT::Ad_Booster_Battery) {
    // The capacity stays; only the maximum falls back.
    if (Battery* battery = board->battery_.Get()) battery->SubState(Battery_State::Battery_State_Boosting_Capacity);
  }
}
