/*
 * Turns rows of the module table into gold amounts, level sums and repair rewards. ReadModuleData
 * has to run first, because the keyed lookups search module_map_ anew on each call. Rewards also
 * depend on running events, the current game data and the current board's generation, so one
 * module at one level can pay differently from call to call.
 */
#include "board/Module_Manager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "board/MainBoard.h"
#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "data/TableLoader.h"
#include "events/Event_Manager.h"
#include "flow/Singleton.h"

bool Module_Manager::ReadModuleData() {
  module_map_.Clear();
  return LoadTable<Module_Data, Module_Info>(
      "Data/ModuleData", "modules_", &Module_Data::modules_, "ModuleData load error", [this](const Module_Info& row) {
        return module_map_.Add(row.module_key_, std::make_shared<const Module_Info>(row));
      });
}

bool Module_Manager::GetModuleInfo(int32_t module_key, std::shared_ptr<const Module_Info>& value) const {
  auto* found = module_map_.Find(module_key);
  value = found ? *found : nullptr;
  return found != nullptr;
}

// A borrowed pointer: the map keeps ownership, so don't hold it across ReadModuleData, which
// clears the map. Null for an unknown key.
const Module_Info* Module_Manager::Row(int32_t module_key) const {
  auto* found = module_map_.Find(module_key);
  return found ? found->get() : nullptr;
}

int64_t Module_Manager::GetRewardGold(int32_t module_key, uint8_t current_lv, int64_t& lost_gold) const {
  lost_gold = 0;
  const Module_Info* row = Row(module_key);
  if (!row) return 0;
  const int64_t r = row->reward_gold_;
  // Level 0 counts as level 1, which adds nothing. With reward_gold_ 100, property_1_ 2, level 5
  // and supply_gauge_ 10, l is 4, p1 is 8 and the base is (100 + 400 / 8) * 10 = 1500.
  const int64_t l = std::max(static_cast<int32_t>(current_lv) - 1, 0);
  const double p1 = std::pow(static_cast<double>(row->property_1_), 3.0);
  const auto base = static_cast<int64_t>((static_cast<double>(r) + static_cast<double>(r * l) / p1) *
                                         static_cast<double>(row->supply_gauge_));

  const CommonValue& common = Singleton<CommonValue>::Instance();
  // Bonuses add up in one factor instead of multiplying each other: a buff of 20 and a reassemble
  // bonus of 50 give 1.7, not 1.8. A missing manager only leaves its share out.
  float t = 1.0f;
  Game_Data* data = nullptr;
  if (auto* manager = Game_Data_Manager::Existing()) data = &manager->current_game_data_;
  if (auto* events = Event_Manager::Existing()) {
    t += static_cast<float>(events->GetBonusSwitchBuffValue(Buff_Type::add_gold)) * 0.01f;
    if (events->IsBoosterEvent(AD_BOOSTER_EVENT::Ad_Booster_Gold)) t += common.ad_booster_gold_value_;
  }
  // The bonus is a percent: 50 adds half, not (as whole-number division would) nothing.
  if (data && data->reassemble_add_gold_ > 0) t += static_cast<float>(data->reassemble_add_gold_) / 100.0f;
  const auto v = static_cast<int64_t>(static_cast<float>(base) * t);

  const MainBoard* board = MainBoard::Current();
  if (!board) return 0;
  // Each generation of distance, older or newer, costs a tenth: 1000 gold at distance 3 loses 300
  // and pays 700. The cap on the loss keeps distances above 10 from making the payout negative.
  const int32_t g = std::abs(static_cast<int32_t>(row->generation_) - board->Current_Generation());
  if (g == 0) return v;
  const auto loss = static_cast<int64_t>(static_cast<float>(v) * static_cast<float>(g) / 10.0f);
  lost_gold = std::min(v, loss);
  return v - lost_gold;
}

int64_t Module_Manager::GetNeedLevelUpGold(int32_t module_key, uint8_t current_lv) const {
  const Module_Info* row = Row(module_key);
  if (!row) return 0;
  const int32_t l = std::max(static_cast<int32_t>(current_lv) - 1, 0);
  // With lvup_cost_ 720, property_3_ 1 and property_2_ 2, f is 10, so level 4 costs 3 * 3 * 10 +
  // 720 = 810.
  const float f = (row->property_3_ * static_cast<float>(row->lvup_cost_)) / 72.0f;
  return static_cast<int64_t>(std::pow(static_cast<double>(l), static_cast<double>(row->property_2_)) *
                                  static_cast<double>(f) +
                              static_cast<double>(row->lvup_cost_));
}

int64_t Module_Manager::GetNeedBuyGold(int32_t module_key) const {
  const Module_Info* row = Row(module_key);
  return row ? row->purchase_price_ : 0;
}

int32_t Module_Manager::TotalLevel(int32_t module_key, uint8_t module_level) const {
  // Each predecessor counts with its full lv_max_: level 3 after two modules of maximum 10 gives
  // 23. An unknown key returns module_level unchanged.
  int32_t total = module_level;
  const Module_Info* row = Row(module_key);
  // Bounded by the table's size, so a line that loops in the data cannot hang.
  for (std::size_t steps = 0; row && row->prev_md_ > 0 && steps < module_map_.Size(); ++steps) {
    row = Row(row->prev_md_);
    if (row) total += row->lv_max_;
  }
  return total;
}

int32_t Module_Manager::GenerationTotalLevel(int32_t module_key) const {
  const Module_Info* own = Row(module_key);
  if (!own) return 0;
  // Predecessors count here whatever their generation; only the walk forward stops at the first
  // successor of another one. A maximum of 10 with one predecessor and one same-generation
  // successor, also 10 each, gives 30.
  int32_t total = TotalLevel(module_key, own->lv_max_);
  const Module_Info* row = own;
  for (std::size_t steps = 0; row->change_module_key_ > 0 && steps < module_map_.Size(); ++steps) {
    const Module_Info* next = Row(row->change_module_key_);
    if (!next || next->generation_ != own->generation_) break;
    total += next->lv_max_;
    row = next;
  }
  return total;
}

bool Module_Manager::GetRepairRewardGold(int32_t module_key, uint8_t module_level, BreakdownType type,
                                         int64_t& reward_ad, int64_t& reward_normal) const {
  reward_ad = reward_normal = 0;
  float k = 0;
  switch (type) {
    case BreakdownType::Module_Failure:
      k = 0.8f;
      break;
    case BreakdownType::Module_Heating:
      k = 1.2f;
      break;
    case BreakdownType::Module_Delay:
      k = 1.0f;
      break;
    default:
      return false;
  }
  const Module_Info* row = Row(module_key);
  if (!row) return false;
  const int64_t r = row->reward_gold_;
  const int64_t l = std::max(static_cast<int32_t>(module_level) - 1, 0);
  const double p1 = std::pow(static_cast<double>(row->property_1_), 3.0);
  // The level term is the one GetRewardGold uses, without gauge or bonuses. For a delay with
  // repair_cost_ 2, reward_gold_ 100, property_1_ 2 and level 5, the normal reward is 2 * (400 / 8
  // + 100) = 300.
  const float cost = k * static_cast<float>(row->repair_cost_);
  reward_normal =
      static_cast<int64_t>(static_cast<double>(cost) * (static_cast<double>(l * r) / p1 + static_cast<double>(r)));
  reward_ad = reward_normal * Singleton<CommonValue>::Instance().ad_reward_increase_value_;
  return true;
}

int32_t Module_Manager::GetRepairTime(BreakdownType error_type) {
  switch (error_type) {
    case BreakdownType::Module_Delay:
      return 30;
    case BreakdownType::Module_Failure:
      return 60;
    case BreakdownType::Module_Heating:
      return 120;
    default:
      return -1;
  }
}
