#pragma once

#include <cstdint>
#include <vector>

// One buff: a Buff_Type and its value (percent, or 1/10,000 for breakdown chances).
struct Buff_Data {
  int32_t key_ = 0;
  int32_t type_ = 0;
  int32_t value_ = 0;

  template <class F>
  void Fields(F& f) {
    f("key_", key_);
    f("type_", type_);
    f("value_", value_);
  }
};

// "Data/BuffData".
struct Buff_Datas {
  std::vector<Buff_Data> buffs_;

  template <class F>
  void Fields(F& f) {
    f("buffs_", buffs_);
  }
};
