#pragma once

#include <cstdint>

struct Module_Info;

// The saved state of the module in one slot.
struct Save_Module_Data {
  int32_t module_key_ = 0;
  uint8_t current_supply_gauge_ = 0;
  uint8_t current_level_ = 0;
  int32_t current_durability_ = 0;
  uint8_t active_module_slot_ = 0;  // 1 bought and active, 0 still offered for sale
  int32_t failure_type_ = 0;

  Save_Module_Data() = default;
  // A fresh level-1 module of that row, not yet bought.
  explicit Save_Module_Data(const Module_Info& info);

  bool operator==(const Save_Module_Data&) const = default;

  template <class F>
  void Fields(F& f) {
    f("module_key_", module_key_);
    f("current_supply_gauge_", current_supply_gauge_);
    f("current_level_", current_level_);
    f("current_durability_", current_durability_);
    f("active_module_slot_", active_module_slot_);
    f("failure_type_", failure_type_);
  }
};
