#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "board/Breakdown.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "services/AD_InterstitialInterface.h"

// The repair timer and repair popups of one breakable part (a module, the
// battery or the board). The owner fills its breakdown record, sets the
// repair time and its actions, then opens a popup; the player's choice runs
// a timed repair (start action, timer, completion) or completes at once for
// gems or after an advertisement.
class Repairer : public engine::Component, public AD_InterstitialInterface {
 public:
  static constexpr double kTickSeconds = 0.33;
  // Frames add up their times with a rounding error: a tick at the end counts as at it.
  static constexpr double kTimeEpsilon = 1e-6;

  void Repair_Time(int32_t seconds) { repair_time_ = seconds; }
  int32_t Repair_Time() const { return repair_time_; }
  // The remaining fraction of the running repair, 1 → 0 (0 right after it starts).
  float Repair_Progress() const { return repair_progress_; }
  bool repairing_ = false;  // a timed repair is running

  // The owner's actions. A new registration replaces the one before, so a
  // finished repair completes exactly once however often its popup opened.
  void SetRepairComplete(std::function<void(bool)> action) { RepairCompleteAction_ = std::move(action); }
  void SetRepairStart(std::function<void()> action) { RepairStartAction_ = std::move(action); }
  // Both actions to the broken part's OnStartRepair and OnCompleteRepair,
  // for as long as the part lives.
  template <class Part>
  void RepairFor(Part& part) {
    engine::Ref<Part> self(&part);
    SetRepairComplete([self](bool auto_repair) {
      if (Part* p = self.Get()) p->OnCompleteRepair(auto_repair);
    });
    SetRepairStart([self] {
      if (Part* p = self.Get()) p->OnStartRepair();
    });
  }

  // The three-choice repair popup for the record (nothing without one).
  void OpenRepairPopup(Breakdown* breakdown);
  // The popup that finishes a running repair for gems or an advertisement.
  void OpenRepairTimeClearPopup(Breakdown* breakdown);
  void CloseRepairPopup();

  // The choices.
  void OnclickNoraml();
  void OnClickUseGem();
  void OnClickWatchAd();
  void AD_InterstitialResult(bool result) override;
  void CallInappPurcharser();

  void StartRepair();
  void OnCompleteRepair();

  // Game seconds until the running timed repair ends; 0 when none runs.
  double RemainingSeconds() const;
  const Breakdown* ActiveBreakdown() const { return active_breakdown_info_; }
  // The six lines of the repair popup for the record.
  std::string RepairPopupContent(const Breakdown& breakdown) const;
  // The same for a repair of `repair_seconds` of a breakdown that repairs
  // itself after `auto_seconds`, and the popup's title.
  static std::string RepairPopupContent(const Breakdown& breakdown, int32_t repair_seconds, int32_t auto_seconds);
  static std::string RepairPopupTitle(BreakdownType type);

  // A part hidden while its repair runs (the board while an upgraded board
  // loads) stops the timer with it; shown again, the repair goes on to its
  // end, or completes at once when that has passed.
  void OnEnable() override;

 private:
  engine::Routine RepairTimer();
  void StopTimer();

  int32_t repair_time_ = 0;
  float repair_progress_ = 0;
  double repair_end_ = 0;
  engine::RoutineHandle timer_;
  // The record of the popup last opened (the owner's own record, which outlives this).
  Breakdown* active_breakdown_info_ = nullptr;
  std::function<void(bool)> RepairCompleteAction_;
  std::function<void()> RepairStartAction_;
};
