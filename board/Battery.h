#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "board/Battery_State.h"
#include "board/Breakdown.h"
#include "board/BreakdownType.h"
#include "data/Battery_Info.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "services/AD_VideoInterface.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
class UiImage;
}  // namespace engine
class BatteryCapacityViwer;
class ButtonLongPress;
class Repairer;

// The board's power source. It sends a signal every signal interval, each
// paid from its capacity (kept in the progress record); run empty it
// discharges and recharges by itself, by taps or by a fast charge. It is
// upgraded to the next battery for gold, boosted by holding it, and has three
// breakdowns (heating, capacity drop, delay).
class Battery : public engine::Component, public AD_VideoInterface {
 public:
  std::shared_ptr<const Battery_Info> static_init_battery_;  // the fitted battery, or empty
  engine::Ref<engine::Button> upgrade_button_;
  engine::Ref<engine::Button> charge_button_;
  engine::Ref<engine::Button> repair_button_;
  engine::Ref<engine::GameObject> repair_effect_;
  float last_signal_output_time_ = 0;
  float last_signal_discharge_output_time_ = 0;
  bool recharging_notice_ = false;   // the notice says "recharging", not "empty"
  int32_t discharged_capacity_ = 0;  // what was left when it went flat
  std::unique_ptr<Breakdown> breakdown_;
  engine::Ref<Repairer> repairer_;
  int32_t effect_booster_key_ = -1;
  float remain_charge_time_ = 0;
  float last_handcharge_time_ = 0;
  int32_t booster_sound_key = -1;
  std::array<int32_t, 5> promotion_view_effects{};
  // Set in the scene.
  engine::Ref<engine::UiImage> img_;
  engine::Ref<engine::Text> notice_text_;
  engine::Ref<BatteryCapacityViwer> capacity_viwer_;
  engine::Ref<engine::Slider> capacity_slider_;  // 0 … 100
  engine::Ref<ButtonLongPress> boosterbtn_;
  engine::Ref<engine::GameObject> wave_panel_;
  engine::Ref<engine::GameObject> rush_object;
  engine::Ref<engine::UiImage> charge_button_img_;
  engine::Ref<engine::GameObject> charge_button_on_ani_;
  engine::Ref<engine::GameObject> charge_button_off_ani_;
  int32_t current_state_ = 0;  // Battery_State bits

  static constexpr double kDischargeSignalSeconds = 10;
  static constexpr double kBoostSignalSpacing = 0.15;
  static constexpr double kBoostRewardMs = 10'000;
  static constexpr double kSliderSeconds = 0.5;
  static constexpr float kHandChargeGate = 0.05f;
  static constexpr float kHandChargeSignalAdvance = 0.04f;

  // Where the battery sits and how it is stretched on each generation's board.
  struct Layout {
    engine::Vec2 position, scale;
  };
  static bool LayoutFor(int32_t generation, Layout& layout);

  Battery();
  ~Battery() override;

  // ---- state ----
  void AddState(Battery_State state);
  void SubState(Battery_State state);
  bool IsState(Battery_State state) const;
  int32_t Current_Battery_State() const { return current_state_; }
  bool IsBreakdownState() const;

  // ---- capacity ----
  int32_t Current_Capacity() const;
  void Current_Capacity(int32_t value);
  int32_t Battery_Init_Max_Capacity() const;
  int32_t Battery_Max_Capacity() const;

  // ---- life cycle ----
  void LoadBattery(std::shared_ptr<const Battery_Info> battery);
  void ActiveBattery();
  void OnBoardUpgrade() { BatteryBoostOff(); }
  void ClearBattery();

  // ---- signals and capacity ----
  void OnOutputSignal();
  bool DecreaseCapacity(int32_t value);
  void UpdateBatteryCapacity();
  void OnDischarge();
  void OnChargeComplete();

  // ---- the player ----
  void OnClickHandCharge();
  void BatteryBoostOn();
  void BatteryBoost();
  void BatteryBoostOff();
  void OnClickChargeButton();
  void OnClickUpgradeButton();
  void OnClickRepairButton();
  void OnClickRepairTimeClearButton();
  void OpenBatteryInfo();

  // ---- breakdowns (set by the breakdown events) ----
  void OnHeating();
  void OnDropCapacity();
  void OnDelay();
  void OnStartRepair();
  void OnCompleteRepair(bool auto_repair);
  void AutoRepair();
  void ClearRepair();
  bool SetBreakDown();
  // The running breakdown (by the first set flag: heating, capacity drop, delay) or None_Type.
  BreakdownType CurrentBreakdownType() const;
  // Game time the running breakdown began (-1: none).
  double BreakdownSince() const { return breakdown_since_; }
  // Game seconds until the breakdown repairs itself; -1 when none is scheduled.
  double AutoRepairIn() const;

  // ---- fast charge ----
  void CallbackGemClick(bool ok);
  void AD_VideoResult(RewardedVideoCloseType type) override;
  void CallInappPurcharser() { ++gem_shop_requests_; }
  void BatteryChagePromotionView();

  bool IsBatteryUpgrade() const;
  void UpgradeBattery();
  void OnChangeCapacityColor(engine::Color color, float duration);

  int gem_shop_requests_ = 0;  // the gem shop is not built yet; asking for it is counted

 protected:
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void UpdateState(Battery_State state);
  void ShowDischargeTip();
  void ScheduleAutoRepair(double seconds);
  void DeletePromotionEffects();
  void DeleteBoostEffect();
  void AnimateSlider(float to);
  engine::Routine AD_Reward_BatteryCharge(int32_t add);
  engine::Vec3 PointerLocal() const;

  // Outputs due later (the signal booster's second signal), by game time.
  std::array<double, 4> pending_outputs_{};
  int pending_count_ = 0;
  // The signal booster's extra signals owed, in parts of a signal: a
  // fractional count per emission adds one every so many emissions, the
  // first with the booster's first emission (negative: no booster running).
  float booster_signals_due_ = -1;
  uint64_t auto_repair_call_ = 0;
  double auto_repair_at_ = -1;
  double breakdown_since_ = -1;
  // The capacity bar's own animation.
  float slider_from_ = 0, slider_to_ = 0;
  double slider_elapsed_ = 0;
  bool slider_running_ = false;
};
