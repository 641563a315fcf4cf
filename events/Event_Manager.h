#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "data/Buff_Data.h"
#include "data/Event_Data.h"
#include "data/OrderedMap.h"
#include "events/Buff_Type.h"
#include "flow/SceneSingleton.h"

// Owner of the event and buff tables and of the buffs the bonus switch holds.
class Event_Manager : public SceneSingleton<Event_Manager> {
 public:
  OrderedMap<int32_t, std::shared_ptr<const Event_Data>> event_data_map_;
  OrderedMap<int32_t, std::shared_ptr<const Buff_Data>> buff_data_map_;
  std::map<Buff_Type, int32_t> bonus_switch_buff_map_;  // active bonus-switch buffs

  // "Data/EventData", then "Data/BuffData".
  bool LoadEventData();
  // The active bonus-switch value of a buff type, 0 when none.
  int32_t GetBonusSwitchBuffValue(Buff_Type type) const;

 protected:
  void Start() override;
};
