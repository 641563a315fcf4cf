#include "events/Event_Manager.h"

#include "data/TableLoader.h"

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
