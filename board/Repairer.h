#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "board/Breakdown.h"
#include "engine/Component.h"

// The repair timer and repair popups of one breakable part. A stand-in until
// repairs are built: it keeps what its owner hands it, and its popups only
// note that they were asked for.
class Repairer : public engine::Component {
 public:
  void Repair_Time(int32_t seconds) { repair_time_ = seconds; }
  int32_t Repair_Time() const { return repair_time_; }
  float Repair_Progress() const { return repair_progress_; }
  bool repairing_ = false;  // a timed repair is running

  void SetRepairComplete(std::function<void(bool)> action) { RepairCompleteAction_ = std::move(action); }
  void SetRepairStart(std::function<void()> action) { RepairStartAction_ = std::move(action); }
  void OpenRepairPopup(Breakdown* breakdown) {
    active_breakdown_info_ = breakdown;
    ++opened_popups_;
  }
  void OpenRepairTimeClearPopup(Breakdown* breakdown) {
    active_breakdown_info_ = breakdown;
    ++opened_popups_;
  }
  void CloseRepairPopup() {}

  int opened_popups_ = 0;

 private:
  int32_t repair_time_ = 0;
  float repair_progress_ = 0;
  Breakdown* active_breakdown_info_ = nullptr;
  std::function<void(bool)> RepairCompleteAction_;
  std::function<void()> RepairStartAction_;
};
