#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/BreakdownType.h"
#include "data/Buff_Data.h"
#include "data/Event_Data.h"
#include "data/OrderedMap.h"
#include "engine/Routine.h"
#include "events/AD_BOOSTER_EVENT.h"
#include "events/Buff_Type.h"
#include "events/Coupon_Flag.h"
#include "events/Exp_type.h"
#include "events/Happy_Hour_Event.h"
#include "events/RewardEventGem.h"
#include "flow/SceneSingleton.h"

class Module;

// Owner of the event and buff tables and of the game's timed events: the
// breakdown check every 30 s with its chances, the bonus switch's countdown
// and the buffs it grants, the booster flags and the experience table.
class Event_Manager : public SceneSingleton<Event_Manager> {
 public:
  // Base chance of each breakdown per check, in 1/10,000; in type order.
  std::map<BreakdownType, int32_t> event_fixed_map_;
  // Extra chance of each breakdown while other breakdowns last.
  std::map<BreakdownType, int32_t> event_add_map_;
  OrderedMap<int32_t, std::shared_ptr<const Event_Data>> event_data_map_;
  OrderedMap<int32_t, std::shared_ptr<const Buff_Data>> buff_data_map_;
  std::map<int32_t, Happy_Hour_Event> happyhour_map_;   // kind of each hour of the day
  std::map<Buff_Type, int32_t> bonus_switch_buff_map_;  // active bonus-switch buffs
  std::map<std::string, Coupon_Flag> coupon_map_;       // accepted coupon codes
  int32_t ad_booster_value_ = 0;                        // AD_BOOSTER_EVENT bits of the running boosters
  int32_t happy_hour_value_ = 0;                        // Happy_Hour_Event bits of the happy hour that is on

  static constexpr int32_t kChanceRange = 10'000;
  // False: StartCheckEvent starts no timed event (a development run's switch,
  // for tests that count every coin of an undisturbed board).
  bool timed_events_ = true;
  double calm_until_ = 0;    // game time before which the timed checks break nothing
  bool calm_check_ = false;  // the check running now is one of those
  // False: the happy hour's routine does not start (tests that set the kinds themselves).
  bool happy_hours_ = true;

  Event_Manager();

  // "Data/EventData", then "Data/BuffData".
  bool LoadEventData();
  // The base chances of the board's generation from the "board" rows.
  void SetEventData(int32_t generation);
  // (Re)starts the breakdown check, the bonus switch's countdown and the happy hour.
  void StartCheckEvent();

  // ---- breakdowns ----
  void UpdateBreakDown();
  // One roll over the chances: the type that breaks, or None_Type.
  BreakdownType IsPhoneFailureEvent();
  // The same roll for a given number r in [0, 9,999].
  BreakdownType IsPhoneFailureEvent(int32_t r) const;
  void OnModuleErrorEvent(BreakdownType module_error);
  void OnBatteryErrorEvent(BreakdownType error);
  void OnBoardErrorEvent(BreakdownType error);
  // A breakdown starts (add) or is repaired: the chances it ties to others.
  void UpdateAddErrorChance(BreakdownType event_type, bool add);
  void ErrorEventAddChance(BreakdownType event_type, int32_t add_value);
  // Seconds after which a breakdown repairs itself, less the level's repair buff.
  int32_t GetAutoRepairTime(BreakdownType type) const;

  // ---- bonus switch ----
  void ApplayBonusSwitchBuff(int32_t step, bool view_popup);
  void AddBonusSwitchBuff(int32_t buffkey);
  // The active bonus-switch value of a buff type, 0 when none.
  int32_t GetBonusSwitchBuffValue(Buff_Type type) const;
  // Seconds of play left before the switch shows (it stands still while shown).
  float BonusSwitchCountdown() const { return bonus_countdown_; }

  // value times what one unit of the kind is worth (0 for an unknown kind).
  static int32_t GetExpValue(Exp_type type, int32_t value);

  bool IsBoosterEvent(AD_BOOSTER_EVENT state) const;
  // Set the flag (and switch the booster's effect on) when it is not set yet.
  void AddBoosterState(AD_BOOSTER_EVENT state);
  // Clear the flag (and switch the effect off) when it is set.
  void SubBoosterState(AD_BOOSTER_EVENT state);

  // ---- boosters (events/BoosterEvents.cpp) ----
  // Hours / seconds one purchase runs a booster: 4 h for each of the three, else 0.
  static float GetBoostHourTime(int32_t type);
  static float GetBoostSecondTime(int32_t type);
  // The booster's effect on and off; only AddBoosterState and SubBoosterState run them.
  void ApplyBoosterEvent(AD_BOOSTER_EVENT ad_event);
  void DisableBoosterEvent(AD_BOOSTER_EVENT ad_event);
  bool IsHappyHour(Happy_Hour_Event state) const;
  // The start notice of a happy-hour kind (the HUD's alarm shows it again).
  void ShowHappyHourNotice(Happy_Hour_Event type);
  static constexpr float kHappyHourNoticeSeconds = 3;
  // Seconds between two looks at the clock, and from a start notice to the alarm.
  static constexpr double kHappyHourCheckSeconds = 60;
  static constexpr double kHappyHourAlarmDelay = 3;
  // Both kinds off, with the end notice when one was on; the alarm goes out.
  void EndHappyHour();
  // Schedules the 9, 12 and 19 o'clock local notifications (ids from 4 up)
  // and returns their ids.
  std::vector<int32_t> HappyHourPushMessage();
  static constexpr int32_t kHappyHourFirstNoticeId = 4;
  bool IsHappyHourRunning() const { return happy_hour_routine_.Running(); }

  // ---- coupons (events/CouponEvents.cpp) ----
  // Whether the code is an accepted one (exact, case-sensitive).
  bool CheckCoupon(const std::string& coupon_id) const;
  // Pays an accepted code once per progress record, with its popup; a wrong
  // or used code gets its error popup. Whether it paid.
  bool ReceiveItemByCoupon(const std::string& coupon_id);
  static constexpr int64_t kCouponGems = 3000;

  // The event gifts are not built yet: only the last one asked for is kept.
  void RewardEventGem(::RewardEventGem type, int32_t gem_count) {
    last_reward_event_ = type;
    last_reward_gem_ = gem_count;
  }
  ::RewardEventGem last_reward_event_ = ::RewardEventGem::none;
  int32_t last_reward_gem_ = 0;

  // A player who has never had a breakdown gets none in the first minute of play.
  static constexpr double kFirstBreakdownCalmSeconds = 60;

  // The breakdown checks so far and the game time of the last one (the driver reports them).
  int32_t check_count_ = 0;
  double last_check_time_ = -1;
  bool IsCheckEventRunning() const { return check_routine_.Running(); }
  bool IsBonusSwitchRunning() const { return bonus_routine_.Running(); }

 protected:
  void Start() override;

 private:
  engine::Routine CheckEvent();
  engine::Routine UpdateBonusSwitch();
  engine::Routine UpdateHappyHour();
  // The HUD's alarm shows while a kind is on.
  void UpdateEventAlarm() const;

  engine::RoutineHandle check_routine_;
  engine::RoutineHandle bonus_routine_;
  engine::RoutineHandle happy_hour_routine_;
  float bonus_countdown_ = 0;
  // Kept between checks, so that a check allocates nothing.
  std::vector<Module*> candidates_;
};
