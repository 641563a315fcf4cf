#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "board/BreakdownType.h"
#include "data/Buff_Data.h"
#include "data/Event_Data.h"
#include "data/OrderedMap.h"
#include "events/AD_BOOSTER_EVENT.h"
#include "events/Buff_Type.h"
#include "events/Exp_type.h"
#include "events/Happy_Hour_Event.h"
#include "events/RewardEventGem.h"
#include "flow/SceneSingleton.h"

// Owner of the event and buff tables, of the buffs the bonus switch holds and
// of the booster flags. The event timers (breakdown check, bonus switch,
// happy hour) and the event gifts are not built yet: StartCheckEvent,
// SetEventData, RewardEventGem and UpdateAddErrorChance are stand-ins that
// only count their calls.
class Event_Manager : public SceneSingleton<Event_Manager> {
 public:
  OrderedMap<int32_t, std::shared_ptr<const Event_Data>> event_data_map_;
  OrderedMap<int32_t, std::shared_ptr<const Buff_Data>> buff_data_map_;
  std::map<Buff_Type, int32_t> bonus_switch_buff_map_;  // active bonus-switch buffs
  int32_t ad_booster_value_ = 0;                        // AD_BOOSTER_EVENT bits of the running boosters
  int32_t happy_hour_value_ = 0;                        // Happy_Hour_Event bits of the happy hour that is on

  // "Data/EventData", then "Data/BuffData".
  bool LoadEventData();
  // The active bonus-switch value of a buff type, 0 when none.
  int32_t GetBonusSwitchBuffValue(Buff_Type type) const;
  // value times what one unit of the kind is worth (0 for an unknown kind).
  static int32_t GetExpValue(Exp_type type, int32_t value);
  // Seconds after which a breakdown repairs itself, less the level's repair buff.
  int32_t GetAutoRepairTime(BreakdownType type) const;

  bool IsBoosterEvent(AD_BOOSTER_EVENT state) const;
  // Set the flag (and switch the booster's effect on) when it is not set yet.
  void AddBoosterState(AD_BOOSTER_EVENT state);
  // Clear the flag (and switch the effect off) when it is set.
  void SubBoosterState(AD_BOOSTER_EVENT state);

  // ---- boosters (events/BoosterEvents.cpp) ----
  // Hours / seconds one purchase runs a booster: 4 h for each of the three, else 0.
  static float GetBoostHourTime(int32_t type);
  static float GetBoostSecondTime(int32_t type);
  // The booster's effect on and off; only AddBoosterState and SubBoosterState run them.
  void ApplyBoosterEvent(AD_BOOSTER_EVENT ad_event);
  void DisableBoosterEvent(AD_BOOSTER_EVENT ad_event);
  bool IsHappyHour(Happy_Hour_Event state) const;

  // Stand-ins.
  void StartCheckEvent() { ++start_check_count_; }
  void SetEventData(int32_t generation) { event_generation_ = generation; }
  void RewardEventGem(::RewardEventGem type, int32_t gem_count) {
    last_reward_event_ = type;
    last_reward_gem_ = gem_count;
  }
  void UpdateAddErrorChance(BreakdownType /*event_type*/, bool /*add*/) {}

  int start_check_count_ = 0;
  int32_t event_generation_ = 0;
  ::RewardEventGem last_reward_event_ = ::RewardEventGem::none;
  int32_t last_reward_gem_ = 0;

 protected:
  void Start() override;
};
