#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/DateTimeText.h"
#include "data/OrderedMap.h"
#include "data/Save_Module_Data.h"

// The player's progress. -1 marks a value not set yet; loading fills it from
// the default data. Written as one JSON object, keys in declaration order.
struct Game_Data {
  // Text of the smallest date-time: "no board development running".
  static constexpr std::string_view MinDateTimeText = DateTimeText::kMin;
  // The most gems a purse holds (more than the shop ever sells); a save with
  // more is pulled back to it on load.
  static constexpr int64_t kMaxGem = 999'999'999;

  bool vailde_data = false;  // complete, may be saved
  int64_t gold_ = -1;
  int64_t accumulate_gold_ = -1;  // over all runs
  int64_t total_gold_ = -1;       // this run
  int64_t loan_gold_ = 0;
  int32_t have_technical_point_ = -1;
  int64_t accumulate_techinical_point = 0;  // this run; drives the reassemble bonus
  int64_t total_accumulate_techinical_point_ = -1;
  int32_t board_key_ = -1;
  int32_t remain_battery_ = -1;
  int32_t battery_key_ = -1;
  double last_connect_time_ = -1.0;  // server time in seconds
  int64_t play_time_ = 0;
  int64_t accumulate_play_time_ = 0;
  bool battery_discharge_state_ = false;
  int64_t active_booster_count_ = 0;
  int64_t active_repair_count_ = 0;
  int64_t active_booster_signal_ = 0;
  int32_t exp_ = 0;  // experience of older saves, moved into new_exp_ on load
  int32_t new_exp_ = 0;
  int64_t gem_ = -1;
  bool reward_first_gem_ = false;
  bool reward_reassemble_gem_ = false;
  int64_t reward_event_value_ = 0;
  std::string boost_start_time_double_gold_;
  std::string boost_end_time_double_gold_;
  std::string boost_start_time_double_signal_;
  std::string boost_end_time_double_signal_;
  std::string boost_start_time_double_battery_;
  std::string boost_end_time_double_battery_;
  std::string board_upgrade_end_time_{MinDateTimeText};
  int64_t coupon_flag_ = 0;
  int32_t reassemble_add_gold_ = 0;  // percent added to module rewards
  int32_t reassemble_count_ = 0;
  // A gem grant asked for and not yet credited: the claim key sent with it
  // (event: "KEY:AMOUNT"), so that a lost answer is asked again, not lost.
  std::string gem_restore_claim_;
  std::string gem_event_claim_;
  // Slot name → the module saved in it; shared with the live modules. Not in the text.
  OrderedMap<std::string, std::shared_ptr<Save_Module_Data>> save_module_map_;

  // A new game: everything of the run back to "not set"; the loan, event
  // rewards, booster times, coupons and the reassemble bonus are kept.
  void Reset();
  // A restart with bonus: this run's gold, TP and modules go, the board and
  // battery go back to the defaults; gems, experience and totals stay.
  void Reassemble();

  // The start (end_time false) or end (true) text of booster `type` (1 gold,
  // 2 signal, 4 battery); any other type is ignored.
  void SetBoosterTime(int32_t type, const std::string& time, bool end_time);
  // The stored text; the smallest date-time's text when none is stored or
  // for any other type.
  std::string GetBoosterTime(int32_t type, bool end_time) const;

  template <class F>
  void Fields(F& f) {
    f("vailde_data", vailde_data);
    f("gold_", gold_);
    f("accumulate_gold_", accumulate_gold_);
    f("total_gold_", total_gold_);
    f("loan_gold_", loan_gold_);
    f("have_technical_point_", have_technical_point_);
    f("accumulate_techinical_point", accumulate_techinical_point);
    f("total_accumulate_techinical_point_", total_accumulate_techinical_point_);
    f("board_key_", board_key_);
    f("remain_battery_", remain_battery_);
    f("battery_key_", battery_key_);
    f("last_connect_time_", last_connect_time_);
    f("play_time_", play_time_);
    f("accumulate_play_time_", accumulate_play_time_);
    f("battery_discharge_state_", battery_discharge_state_);
    f("active_booster_count_", active_booster_count_);
    f("active_repair_count_", active_repair_count_);
    f("active_booster_signal_", active_booster_signal_);
    f("exp_", exp_);
    f("new_exp_", new_exp_);
    f("gem_", gem_);
    f("reward_first_gem_", reward_first_gem_);
    f("reward_reassemble_gem_", reward_reassemble_gem_);
    f("reward_event_value_", reward_event_value_);
    f("boost_start_time_double_gold_", boost_start_time_double_gold_);
    f("boost_end_time_double_gold_", boost_end_time_double_gold_);
    f("boost_start_time_double_signal_", boost_start_time_double_signal_);
    f("boost_end_time_double_signal_", boost_end_time_double_signal_);
    f("boost_start_time_double_battery_", boost_start_time_double_battery_);
    f("boost_end_time_double_battery_", boost_end_time_double_battery_);
    f("board_upgrade_end_time_", board_upgrade_end_time_);
    f("coupon_flag_", coupon_flag_);
    f("reassemble_add_gold_", reassemble_add_gold_);
    f("reassemble_count_", reassemble_count_);
    f("gem_restore_claim_", gem_restore_claim_);
    f("gem_event_claim_", gem_event_claim_);
  }
};
