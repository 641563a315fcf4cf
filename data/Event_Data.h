#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One event row. "board" rows: sub_type_ is a breakdown type and gne_N_ its
// chance (1/10,000 per check) on a generation N board. "bonus" rows: sub_type_
// is a bonus-switch step and gne_N_ are buff keys (0 = none).
struct Event_Data {
  int32_t key_ = 0;
  std::string type_;
  uint8_t sub_type_ = 0;
  int16_t gne_1_ = 0;
  int16_t gne_2_ = 0;
  int16_t gne_3_ = 0;
  int16_t gne_4_ = 0;
  int16_t gne_5_ = 0;

  template <class F>
  void Fields(F& f) {
    f("key_", key_);
    f("type_", type_);
    f("sub_type_", sub_type_);
    f("gne_1_", gne_1_);
    f("gne_2_", gne_2_);
    f("gne_3_", gne_3_);
    f("gne_4_", gne_4_);
    f("gne_5_", gne_5_);
  }
};

// "Data/EventData".
struct Event_Datas {
  std::vector<Event_Data> event_infos_;

  template <class F>
  void Fields(F& f) {
    f("event_infos_", event_infos_);
  }
};
