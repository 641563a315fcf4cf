#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/Breakdown.h"
#include "board/BreakdownType.h"
#include "board/ModuleStateValue.h"
#include "board/MoveText.h"
#include "board/Phone_Object_Type.h"
#include "data/Module_Info.h"
#include "data/Save_Module_Data.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Slider;
class UiImage;
}  // namespace engine
class GenerationImage;
class MainBoard;
class Repairer;

// One module in a slot of the board. Each signal that touches it fills its
// supply gauge; a full gauge pays gold. The player taps it to level it up,
// change it into the next module of its line or buy it into an empty slot;
// a long press opens its details.
class Module : public engine::Component {
 public:
  int32_t current_state_ = 0;  // ModuleStateValue bits
  engine::Ref<Repairer> repairer_;
  std::unique_ptr<Breakdown> breakdown_;
  int64_t need_levelup_cost_ = -1;  // cached level-up price; -1 not computed
  std::shared_ptr<const Module_Info> init_module_info_;

  // Set in the template.
  engine::Ref<engine::Slider> supply_gauge_bar_;
  engine::Ref<engine::UiImage> supply_gague_fill_;
  engine::Ref<engine::GameObject> level_;  // carries the "+n" text
  engine::Ref<engine::GameObject> icon_levelup_;
  engine::Ref<engine::GameObject> icon_upgrade_;
  engine::Ref<engine::GameObject> icon_buy_;
  engine::Ref<engine::GameObject> icon_warning_;
  engine::Ref<engine::GameObject> icon_repaire_;
  engine::Ref<engine::GameObject> fx_repaire_;
  engine::Ref<engine::UiImage> flash_front_img_;
  engine::Ref<engine::UiImage> flash_back_img_;
  engine::Ref<GenerationImage> generation_images_;
  engine::Ref<engine::UiImage> img_;  // the child "Module_Image"
  std::map<BreakdownType, std::vector<int32_t>> active_effects;

  static constexpr double kGaugeSeconds = 0.3;
  static constexpr double kPayWaitSeconds = 0.3;
  static constexpr double kPayRestSeconds = 0.22;
  static constexpr double kFlashSeconds = 0.05;
  static constexpr float kFlashImageSize = 120;
  static constexpr engine::Color kTpTextColor{0.572f, 0.745f, 0.913f, 1};

  Module();
  ~Module() override;

  const std::shared_ptr<Save_Module_Data>& Save_module_Data() const { return save_module_data_; }
  void Save_module_Data(std::shared_ptr<Save_Module_Data> data) { save_module_data_ = std::move(data); }

  // ---- state ----
  bool IsState(ModuleStateValue state) const;
  void AddState(ModuleStateValue state);
  void SubState(ModuleStateValue state);
  bool IsBreakdown() const;
  bool IsRepair() const;
  bool IsActive() const;
  bool IsNormal() const;
  BreakdownType GetCurrentBreakdownType() const;

  // ---- drawing ----
  void ActiveModule();
  void UpdateGageUI();
  void UpdateModuleInfo();
  void CheckModuleButton();
  // The gold changed: the icon is looked at again only when the gold left
  // the span in which every price it compares keeps its side.
  void GoldChanged(int64_t gold);

  bool IsModuleActiveLevelUp();
  bool IsModuleActiveUpgrade() const;
  bool IsModuleActiveBuy() const;

  // ---- the player ----
  void OnClickModule();
  void OnClickLevelUpButton();
  void OnClickUpgradeButton();
  void OnClickBuyButton();
  void OnModuleDetailInfoPopup();

  // ---- breakdowns and repairs ----
  void SetBreakdownType(BreakdownType breakdown);
  // A tap on the broken module; repairing: a timed repair already runs.
  void OnClickRepairButton(bool repairing);
  void OnStartRepair();
  void AutoRepair();
  void OnCompleteRepair(bool auto_repair);
  // Game time the running breakdown began (-1: none).
  double BreakdownSince() const { return breakdown_since_; }
  // Game seconds until the breakdown repairs itself; -1 when none is scheduled.
  double AutoRepairIn() const;

  void OnDurability();
  void OnDelete();
  void DrawMoveText(const std::string& msg, MoveTextDirection move_type, float delay, engine::Color text_color,
                    MoveTextEffectType effect, float offset_y);
  // Endless colour blink (a failure); stopped with StopBlink.
  void BlinkEffect(engine::Color blink_color);
  void StopBlink();
  bool IsBlinking() const { return blink_running_; }

  // A signal's trigger touched the module.
  void OnTriggerEnter2D(engine::Collider2D& other) override;

  // Payouts started and not yet paid (a second full gauge may start one while the first waits).
  int PendingPayouts() const { return payout_count_; }

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  // Gold from gold_low_ up to below gold_high_ leaves the icon as it is
  // (empty until worked out, and while a tip waits to be shown).
  int64_t gold_low_ = 1, gold_high_ = 0;
  void KeepGoldSpan(int64_t gold);
  struct Payout {
    double started = 0;
    int64_t reward = 0;
    bool paid = false;
  };

  void DrawRewardGold();
  void DrawTriggerEffect();
  void Pay(Payout& payout);
  void AnimateBar(float to, double seconds);
  void SetBar(float value);
  void ShowIcon(engine::GameObject* shown);
  engine::Routine ModuleUpgrade();
  void StepBlink(double dt);
  void NextBlinkHalf();
  void AttachEffect(BreakdownType type, Phone_Object_Type effect, engine::Vec3* position = nullptr);
  float GaugeFraction() const;
  engine::Vec3 ParentPosition() const;
  static MainBoard* Board();

  std::shared_ptr<Save_Module_Data> save_module_data_;
  // Fixed room, so a payout allocates nothing; with more at once the oldest pays at once.
  std::array<Payout, 8> payouts_{};
  int payout_count_ = 0;
  // The gauge's own animation (a tween would allocate on every touch).
  float bar_from_ = 0, bar_to_ = 0;
  double bar_elapsed_ = 0, bar_duration_ = 0;
  bool bar_running_ = false;
  double flash_elapsed_ = -1;  // < 0: no flash
  // The blink's own animation: towards the colour, then back to white, each
  // half taking a random time and a rest (tweens would allocate every half).
  bool blink_running_ = false;
  bool blink_back_ = false;
  engine::Color blink_color_{};
  engine::Color blink_from_{};
  double blink_elapsed_ = 0, blink_duration_ = 0;
  uint64_t auto_repair_call_ = 0;
  double auto_repair_at_ = -1;
  double breakdown_since_ = -1;
  engine::RoutineHandle upgrade_routine_;
};
