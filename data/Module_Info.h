/*
 * Describes the rows of the module table and names their fields for reading and writing.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One module. Modules of one slot type form a line: change_module_key_ leads to
// the successor, prev_md_ back to the predecessor.
struct Module_Info {
  // Saved modules refer to this key; LoadGameData drops a saved module whose key is no longer in
  // the table.
  int32_t module_key_ = 0;
  // Also the key of save_module_map_, which therefore holds one module per type.
  std::string module_type_;  // the slot name it fits
  // The uint8_t fields hold 0 to 255, so larger table values need a wider type.
  uint8_t generation_ = 0;
  std::string name_;
  std::string texture_name_;
  uint8_t supply_gauge_ = 0;  // touches per payout
  int64_t reward_gold_ = 0;
  int64_t lvup_cost_ = 0;
  float property_1_ = 0;
  float property_2_ = 0;
  float property_3_ = 0;
  uint8_t lv_max_ = 0;
  uint8_t reward_levelup_tp_ = 0;
  int64_t purchase_price_ = 0;
  int32_t change_module_key_ = 0;
  int32_t prev_md_ = 0;
  uint8_t reward_change_tp_ = 0;
  int32_t durability_ = 0;
  int32_t repair_cost_ = 0;
  float position_offset_x_ = 0;
  float position_offset_y_ = 0;
  float angle_ = 0;

  // Hands the visitor each name with a reference to its field, so one list can serve both
  // directions. A field left out here is never visited and keeps its default.
  template <class F>
  void Fields(F& f) {
    f("module_key_", module_key_);
    f("module_type_", module_type_);
    f("generation_", generation_);
    f("name_", name_);
    f("texture_name_", texture_name_);
    f("supply_gauge_", supply_gauge_);
    f("reward_gold_", reward_gold_);
    f("lvup_cost_", lvup_cost_);
    f("property_1_", property_1_);
    f("property_2_", property_2_);
    f("property_3_", property_3_);
    f("lv_max_", lv_max_);
    f("reward_levelup_tp_", reward_levelup_tp_);
    f("purchase_price_", purchase_price_);
    f("change_module_key_", change_module_key_);
    f("prev_md_", prev_md_);
    f("reward_change_tp_", reward_change_tp_);
    f("durability_", durability_);
    f("repair_cost_", repair_cost_);
    f("position_offset_x_", position_offset_x_);
    f("position_offset_y_", position_offset_y_);
    f("angle_", angle_);
  }
};

// "Data/ModuleData".
struct Module_Data {
  std::vector<Module_Info> modules_;

  template <class F>
  void Fields(F& f) {
    f("modules_", modules_);
  }
};
