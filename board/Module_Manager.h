#pragma once

#include <cstdint>
#include <memory>

#include "board/BreakdownType.h"
#include "data/Module_Info.h"
#include "data/OrderedMap.h"
#include "flow/SceneSingleton.h"

// Owner of the module table, and the economy's module formulas. An unknown
// module key gives 0 for prices and rewards.
class Module_Manager : public SceneSingleton<Module_Manager> {
 public:
  OrderedMap<int32_t, std::shared_ptr<const Module_Info>> module_map_;

  // Forgets the table, then reads "Data/ModuleData".
  bool ReadModuleData();
  bool GetModuleInfo(int32_t module_key, std::shared_ptr<const Module_Info>& value) const;

  // Gold per full gauge, with buffs, the gold booster, the reassemble bonus
  // and the penalty for a module of another generation (lost_gold reports it).
  int64_t GetRewardGold(int32_t module_key, uint8_t current_lv, int64_t& lost_gold) const;
  int64_t GetNeedLevelUpGold(int32_t module_key, uint8_t current_lv) const;
  int64_t GetNeedBuyGold(int32_t module_key) const;
  // The level counted over the line of predecessors (the "+n" on the module).
  int32_t TotalLevel(int32_t module_key, uint8_t module_level) const;
  // The highest "+n" the line reaches within the module's generation.
  int32_t GenerationTotalLevel(int32_t module_key) const;
  // Repair rewards of the three module breakdowns; false (and 0, 0) for any other type.
  bool GetRepairRewardGold(int32_t module_key, uint8_t module_level, BreakdownType type, int64_t& reward_ad,
                           int64_t& reward_normal) const;
  static int32_t GetRepairTime(BreakdownType error_type);

 private:
  const Module_Info* Row(int32_t module_key) const;
};
