#pragma once

#include <cstdint>
#include <string>

#include "flow/Singleton.h"

// The game's tuning numbers, a few live values derived from the board and the
// battery, and a shared scratch text. Reached through Singleton<CommonValue>;
// never saved.
class CommonValue {
 public:
  float signal_interval_value_ = 3.0f;  // live: the loaded board's interval
  float booster_signal_min_value_ = 0.3f;
  float signal_cycle_time_ = 5.0f;  // seconds a signal takes over its route
  float fixed_battery_charge_time_ = 3.0f;
  int32_t fixed_battery_charge_value_ = 7;
  int32_t battery_ads_view_charge_percent_ = 100;
  int32_t signal_cost_ = 3;           // live: see UpdateDischargeValue
  bool electric_boost_state = false;  // live: the battery booster runs
  int32_t start_boost_time_ = 0;      // live: tick count in ms when it started
  int32_t max_boost_time_ = 4;
  // The boosters are bought with the first start's gems or a video and kept
  // running from the first minute, so they are kept mild. The signal
  // booster's extra signals per emission may be a fraction: 0.5 is one extra
  // signal every second emission (half as many signals again), as its
  // offline bonus of 50 % counts them; a whole extra signal each time
  // doubled the pace of a new player.
  float ad_booster_gold_value_ = 0.2f;
  float ad_booster_electric_add_count_ = 0.5f;
  float ad_booster_battery_add_capacity_ = 0.5f;
  int32_t ad_reward_increase_value_ = 2;
  float failure_event_check_time_ = 30.0f;
  float module_error_delay_time = 5.0f;
  int32_t module_error_heating_battery_pop_value_ = 5;
  float module_error_heating_reward_gold_value_ = 2.0f;

 private:
  float battery_failure_add_signal_cost_ = 0;  // live: write through Battery_Failure_Add_Signal_Cost_Percent

 public:
  int32_t battery_failure_max_decrease_percent_ = 0;  // live
  float battery_failure_add_electirc_factor_ = 0;     // live: seconds added to the interval
  float bonus_switch_time_ = 30.0f;
  int32_t booster_point_cost_ = 300;
  int32_t battery_charge_point_cost_ = 250;
  int32_t idle_gold2x_point_cost_ = 200;
  int32_t board_upgrade_gem_cost_ = 300;
  int32_t ad_panel_gem_cost_ = 50;
  int64_t max_gold_ = 10'000'000'000'000;
  int64_t exp_gold_ = 500'000'000;
  int64_t max_accumulate_gold_ = 10'000'000'000'000'000;
  int64_t accumulate_booster_max_second = 86'400;
  // Offline bonuses in percent, in step with what the boosters do in play.
  float boostergold_add_gold_value_ = 20.0f;
  float boostersignal_add_gold_value_ = 50.0f;
  float boosterbattery_add_gold_value_ = 25.0f;
  // Shared scratch: clear, fill and read it in one go; keep nothing in it across calls.
  std::string my_stringbuilder_;

  // Seconds between two signals with the battery delay and the bonus-switch
  // signal buff applied.
  float Signal_Interval() const;
  void Signal_Interval(float value) { signal_interval_value_ = value; }
  float Booster_Signal_Interval_Min() const;
  float Booster_Signal_Interval_Max() const;

  float Battery_Failure_Add_Signal_Cost() const { return battery_failure_add_signal_cost_; }
  void Battery_Failure_Add_Signal_Cost_Percent(int32_t value);
  // signal_cost_ from the board's cost, the heating percent and the booster.
  void UpdateDischargeValue();

  // Hours a board development of that generation takes.
  static int32_t GetBoardUpgradeCostHour(int32_t generation);

  void ClearString() { my_stringbuilder_.clear(); }
};
