/*
 * Drives one part's repair from the popup choice to the completion action. OpenRepairPopup stores
 * the breakdown record that the later choices write their reward into, so it has to come before
 * them. The normal choice sets the normal reward and starts a coroutine that checks the clock
 * against a fixed end time; gems and advertisements both go through AD_InterstitialResult, which
 * sets the higher-effort reward path's amount and completes at once. Both routes meet in
 * OnCompleteRepair. The warning popup is shared by all repairers, so its current owner is
 * remembered beside it.
 */
#include "board/Repairer.h"

#include "board/MainBoard.h"
#include "data/CommonValue.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TextFormat.h"
#include "events/Event_Manager.h"
#include "flow/Nix.h"
#include "flow/Singleton.h"
#include "services/AdvertManager.h"
#include "ui/GemShopScreen.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/UI_Manager.h"
#include "ui/WarningPopup.h"

namespace {

// Null while there is no UI manager or its popup is gone; callers then skip the popup.
WarningPopup* Warning() {
  auto* ui = UI_Manager::Existing();
  return ui ? ui->popup_warning.Get() : nullptr;
}

// The repairer whose popup the warning popup shows now: an automatic repair
// closes its own popup, never another part's.
engine::Ref<Repairer>& PopupOwner() {
  static engine::Ref<Repairer> owner;
  return owner;
}

struct PopupTexts {
  std::string title, text, description;
};

// A type without a row, None_Type included, gives three empty strings.
PopupTexts TextsOf(BreakdownType type) {
  struct Keys {
    BreakdownType type;
    const char *title, *text, *description;
  };
  // The numbers in the title and text keys don't run in step: heating takes type_003 with
  // text_002, because type_002 is the title of the time-clear popup. Look keys up here rather than
  // computing them from the type.
  static constexpr Keys kKeys[] = {
      {BreakdownType::Module_Failure, "breakdown_module_type_001", "breakdown_module_text_001",
       "breakdown_module_description_001"},
      {BreakdownType::Module_Heating, "breakdown_module_type_003", "breakdown_module_text_002",
       "breakdown_module_description_002"},
      {BreakdownType::Module_Delay, "breakdown_module_type_004", "breakdown_module_text_003",
       "breakdown_module_description_003"},
      {BreakdownType::Battery_Heating, "breakdown_battery_type_001", "breakdown_module_text_004",
       "breakdown_module_description_004"},
      {BreakdownType::Battery_Discharge, "breakdown_battery_type_002", "breakdown_module_text_005",
       "breakdown_module_description_005"},
      {BreakdownType::Battery_Delay, "breakdown_battery_type_003", "breakdown_module_text_006",
       "breakdown_module_description_006"},
      {BreakdownType::Board_Flooding, "breakdown_board_type_001", "breakdown_module_text_007",
       "breakdown_module_description_007"},
      {BreakdownType::Board_Screen_Breakage, "breakdown_board_type_002", "breakdown_module_text_008",
       "breakdown_module_description_008"},
  };
  auto* t = LocalizationManager::Instance();
  for (const Keys& k : kKeys)
    if (k.type == type)
      return {t->GetLocalizedValue(k.title), t->GetLocalizedValue(k.text), t->GetLocalizedValue(k.description)};
  return {};
}

}  // namespace

std::string Repairer::RepairPopupContent(const Breakdown& breakdown) const {
  return RepairPopupContent(breakdown, repair_time_,
                            Event_Manager::Instance()->GetAutoRepairTime(breakdown.breakdown_type_));
}

std::string Repairer::RepairPopupTitle(BreakdownType type) { return TextsOf(type).title; }

std::string Repairer::RepairPopupContent(const Breakdown& breakdown, int32_t repair_seconds, int32_t auto_time) {
  auto* t = LocalizationManager::Instance();
  const PopupTexts texts = TextsOf(breakdown.breakdown_type_);
  std::string content;
  // None_Type leaves out the two descriptive lines, so the content is then four lines instead of
  // six.
  if (breakdown.breakdown_type_ != BreakdownType::None_Type) content = texts.text + "\n" + texts.description + "\n";
  content += engine::FormatIndexed(t->GetLocalizedValue("auto_repair_time"),
                                   {Nix::ConvertTime(auto_time, Nix::ConvertTimeType::normal)});
  content += "\n";
  content += engine::FormatIndexed(t->GetLocalizedValue("repair_time"),
                                   {Nix::ConvertTime(repair_seconds, Nix::ConvertTimeType::normal)});
  content += "\n";
  content += engine::FormatIndexed(t->GetLocalizedValue("repair_reward_normal"),
                                   {Nix::ConvertGold(breakdown.reward_normal_repair_gold_)});
  content += "\n";
  content += engine::FormatIndexed(t->GetLocalizedValue("repair_reward_ad"),
                                   {Nix::ConvertGold(breakdown.reward_ad_repair_gold_)});
  return content;
}

void Repairer::OpenRepairPopup(Breakdown* breakdown) {
  if (!breakdown) return;
  active_breakdown_info_ = breakdown;
  // Checked before any popup opens, since RepairTimer also divides by this time. The record is
  // already stored at this point.
  if (repair_time_ < 1) {
    engine::Log::Error("repair time fail");
    return;
  }
  WarningPopup* popup = Warning();
  if (!popup) return;
  // The callbacks stay in the shared popup and may outlast this part, so they hold a reference
  // that turns null instead of a bare pointer.
  engine::Ref<Repairer> self(this);
  popup->gemcallback_ = [self] {
    if (Repairer* r = self.Get()) r->OnClickUseGem();
  };
  popup->adcallback = [self] {
    if (Repairer* r = self.Get()) r->OnClickWatchAd();
  };
  popup->normalcallback = [self] {
    if (Repairer* r = self.Get()) r->OnclickNoraml();
  };
  popup->OpenPopup(TextsOf(breakdown->breakdown_type_).title, RepairPopupContent(*breakdown),
                   static_cast<int32_t>(breakdown->breakdown_type_), "popup_repair_normal_button");
  PopupOwner() = self;
  breakdown->opened_popup_ = true;
}

// The record passed here only supplies the popup's type, 0 when null. The gem and advertisement
// choices still pay into the record stored by OpenRepairPopup.
void Repairer::OpenRepairTimeClearPopup(Breakdown* breakdown) {
  WarningPopup* popup = Warning();
  if (!popup) return;
  engine::Ref<Repairer> self(this);
  popup->gemcallback_ = [self] {
    if (Repairer* r = self.Get()) r->OnClickUseGem();
  };
  popup->adcallback = [self] {
    if (Repairer* r = self.Get()) r->OnClickWatchAd();
  };
  // Replaces the callback left by an earlier repair popup; closing must not start the repair over,
  // and the timer keeps running.
  popup->normalcallback = [] {};
  auto* t = LocalizationManager::Instance();
  const int32_t type = breakdown ? static_cast<int32_t>(breakdown->breakdown_type_) : 0;
  popup->OpenPopup(t->GetLocalizedValue("breakdown_module_type_002"), t->GetLocalizedValue("repair_time_remove"), type,
                   "popup_button_close");
  PopupOwner() = self;
}

void Repairer::CloseRepairPopup() {
  WarningPopup* popup = Warning();
  if (popup && popup->IsShown() && PopupOwner().Get() == this) popup->HidePopup();
}

void Repairer::OnclickNoraml() {
  if (!active_breakdown_info_) return;
  // The reward is fixed when the choice is made. Paying during the timed repair later overwrites
  // it with the advertisement reward.
  active_breakdown_info_->reward_repair_gold_ = active_breakdown_info_->reward_normal_repair_gold_;
  StartRepair();
  if (RepairStartAction_) {
    auto action = RepairStartAction_;  // it may register new actions while it runs
    action();
  }
}

void Repairer::StartRepair() {
  repair_progress_ = 0;
  // A restart must not leave an older timer running, which would complete the repair a second
  // time.
  StopTimer();
  repairing_ = true;
  // An absolute end time lets the timer be stopped and started again without losing its place.
  repair_end_ = engine().GameTime() + repair_time_;
  timer_ = StartCoroutine(RepairTimer());
}

void Repairer::OnEnable() {
  // repair_end_ is kept as it was, so the resumed timer completes on its first tick if the end has
  // passed.
  if (repairing_ && !timer_) timer_ = StartCoroutine(RepairTimer());
}

engine::Routine Repairer::RepairTimer() {
  while (true) {
    // Completion falls on a tick, so it can come late: a 1 s repair passes ticks near 0.33, 0.66
    // and 0.99 and completes near 1.32.
    co_await engine::WaitSeconds{kTickSeconds};
    const double now = engine().GameTime();
    if (now + kTimeEpsilon >= repair_end_) {
      // Cleared before completing, so that StopTimer and OnEnable don't take this finishing
      // coroutine for a running one.
      timer_ = {};
      OnCompleteRepair();
      co_return;
    }
    // With 4 s left of a 10 s repair this is 0.4.
    repair_progress_ = static_cast<float>((repair_end_ - now) / repair_time_);
  }
}

void Repairer::StopTimer() {
  if (timer_) StopCoroutine(timer_);
  timer_ = {};
}

double Repairer::RemainingSeconds() const {
  if (!repairing_) return 0;
  const double left = repair_end_ - engine().GameTime();
  // Between the end time and the tick that notices it the difference is negative, and 0 is
  // returned.
  return left > 0 ? left : 0;
}

void Repairer::OnClickUseGem() {
  MainBoard* board = MainBoard::Current();
  const int32_t cost = Singleton<CommonValue>::Instance().ad_panel_gem_cost_;
  // Having exactly the cost is enough. With too few gems, or no board, nothing is deducted: the
  // gem shop opens and the record no longer counts its popup as open.
  if (!board || board->Current_Have_Gem() < cost) {
    CallInappPurcharser();
    if (active_breakdown_info_) active_breakdown_info_->opened_popup_ = false;
    return;
  }
  board->Current_Have_Gem(board->Current_Have_Gem() - cost);
  // Paying with gems takes the same path as a watched advertisement, so it earns the advertisement
  // reward too.
  AD_InterstitialResult(true);
}

// The answer arrives through AD_InterstitialResult, possibly much later; a running repair timer
// goes on meanwhile.
void Repairer::OnClickWatchAd() { AdvertManager::Instance()->ShowInterstitial(AD_Interstitial_Type::Module, this); }

void Repairer::AD_InterstitialResult(bool result) {
  if (result) {
    // An answer that comes after the part repaired itself (the advertisement
    // plays for a while) finds the record reset: there is nothing left to pay.
    if (!active_breakdown_info_ || active_breakdown_info_->breakdown_type_ == BreakdownType::None_Type) return;
    // The payment may come in the middle of a timed repair, whose timer would otherwise complete
    // it again.
    StopTimer();
    active_breakdown_info_->reward_repair_gold_ = active_breakdown_info_->reward_ad_repair_gold_;
    OnCompleteRepair();
    return;
  }
  // On failure the record and any running timer stay untouched; the player only gets a one-button
  // notice.
  auto* ui = UI_Manager::Existing();
  NormalPopup* normal = ui ? ui->popup_normal.Get() : nullptr;
  if (!normal) return;
  auto* t = LocalizationManager::Instance();
  normal->ad_onclicked_ = nullptr;
  normal->OpenPopup(t->GetLocalizedValue("popup_ad_error_title"), t->GetLocalizedValue("popup_ad_error_notice"),
                    Popup_Button_Type::Button_One, "popup_ok", "", "");
}

void Repairer::CallInappPurcharser() { GemShopScreen::Open(); }

void Repairer::OnCompleteRepair() {
  if (RepairCompleteAction_) {
    // Run from a copy, because the action may register a new one and so replace the function being
    // executed.
    auto action = RepairCompleteAction_;
    // False tells the part that this was not an automatic repair. The action still sees repairing_
    // as it was, since the flag drops only afterwards.
    action(false);
  }
  repairing_ = false;
}
