// The happy hour of Event_Manager: the kind of the server clock's hour is on.
#include <chrono>

#include "board/MainBoard.h"
#include "engine/Engine.h"
#include "events/Event_Manager.h"
#include "flow/Nix.h"
#include "services/Notification_Manager.h"
#include "services/Time_Manager.h"
#include "ui/LocalizationManager.h"
#include "ui/NoticeAutoHidePopup.h"
#include "ui/UI_Manager.h"
#include "ui/UiHud.h"

namespace {

using Clock = std::chrono::system_clock;

// The wall-clock reading of an instant in the device's zone.
Clock::time_point Local(Clock::time_point at) { return Time_Manager::LocalClock(at); }

// Flooring to whole days on the local reading leaves the time since local midnight, so the hour is
// 0 to 23. For 23:59 it is 23, because the cast to hours drops the minutes.
int HourOf(Clock::time_point local) {
  const auto day = std::chrono::floor<std::chrono::days>(local);
  return static_cast<int>(std::chrono::duration_cast<std::chrono::hours>(local - day).count());
}

Clock::time_point RealNow() {
  if (auto* time = Time_Manager::Existing()) return time->GetRealTime();
  return engine::Engine::Current().GetClocks().DeviceNow();
}

Clock::time_point DeviceNow() {
  if (auto* time = Time_Manager::Existing()) return time->GetLocalTime();
  return engine::Engine::Current().GetClocks().DeviceNow();
}

// Without a UI manager or its popup the notice is dropped, and the caller's state change still
// stands.
void Notice(const char* key) {
  auto* ui = UI_Manager::Existing();
  NoticeAutoHidePopup* notice = ui ? ui->popup_notice_.Get() : nullptr;
  if (notice)
    notice->OpenPopup(LocalizationManager::Instance()->GetLocalizedValue(key), Event_Manager::kHappyHourNoticeSeconds,
                      {0, 0, 0});
}

UiHud* Hud() {
  MainBoard* board = MainBoard::Current();
  return board ? board->ui_hud_.Get() : nullptr;
}

}  // namespace

// Reads happy_hour_value_ at the moment of the call, so call it after the bits have changed.
void Event_Manager::UpdateEventAlarm() const {
  if (UiHud* hud = Hud()) hud->ShowEventAlarm(happy_hour_value_ != 0);
}

// Each pass looks up the current hour's kind and acts only on a change. If 12 is even and 13 is
// odd, the first pass in hour 12 sets bit 2 and later ones only refresh the alarm. The first pass
// in hour 13 clears 2, shows the odd notice and sets 1.
engine::Routine Event_Manager::UpdateHappyHour() {
  constexpr int32_t kOdd = static_cast<int32_t>(Happy_Hour_Event::Hour_Odd_Number);
  constexpr int32_t kEven = static_cast<int32_t>(Happy_Hour_Event::Hour_Even_Number);
  while (true) {
    const int hour = HourOf(Local(RealNow()));
    auto entry = happyhour_map_.find(hour);
    if (entry == happyhour_map_.end()) {
      // Checked first so that the end notice comes once, not on every pass through hours that have
      // no entry.
      if (happy_hour_value_ != 0) EndHappyHour();
      co_await engine::WaitSeconds{kHappyHourCheckSeconds};
      continue;
    }
    const Happy_Hour_Event kind = entry->second;
    const int32_t bit = static_cast<int32_t>(kind);
    // The other kind goes off first, so the two bits are not on together. A change of kind shows
    // the new start notice and no end notice.
    if (IsHappyHour(Happy_Hour_Event::Hour_Even_Number) && bit != kEven)
      happy_hour_value_ = Nix::SubState(happy_hour_value_, kEven);
    else if (IsHappyHour(Happy_Hour_Event::Hour_Odd_Number) && bit != kOdd)
      happy_hour_value_ = Nix::SubState(happy_hour_value_, kOdd);
    if (IsHappyHour(kind)) {
      UpdateEventAlarm();
      co_await engine::WaitSeconds{kHappyHourCheckSeconds};
      continue;
    }
    ShowHappyHourNotice(kind);
    // The bit is set before the wait, so the happy hour counts from its notice on and only the
    // alarm comes later.
    happy_hour_value_ = Nix::AddState(happy_hour_value_, bit);
    co_await engine::WaitSeconds{kHappyHourAlarmDelay};
    UpdateEventAlarm();
    co_await engine::WaitSeconds{kHappyHourCheckSeconds};
  }
}

void Event_Manager::EndHappyHour() {
  // Read before the bits are cleared; afterwards nothing would tell whether an end notice is due.
  const bool was_on = IsHappyHour(Happy_Hour_Event::Hour_Odd_Number) || IsHappyHour(Happy_Hour_Event::Hour_Even_Number);
  happy_hour_value_ = Nix::SubState(happy_hour_value_, static_cast<int32_t>(Happy_Hour_Event::Hour_Odd_Number));
  happy_hour_value_ = Nix::SubState(happy_hour_value_, static_cast<int32_t>(Happy_Hour_Event::Hour_Even_Number));
  if (was_on) Notice("happy_hour_end");
  if (UiHud* hud = Hud()) hud->ShowEventAlarm(false);
}

std::vector<int32_t> Event_Manager::HappyHourPushMessage() {
  const Clock::time_point now = Local(DeviceNow());
  const int now_hour = HourOf(now);
  const auto today = std::chrono::floor<std::chrono::days>(now);
  auto* texts = LocalizationManager::Instance();
  int32_t id = kHappyHourFirstNoticeId;
  std::vector<int32_t> ids;
  for (const auto& [hour, kind] : happyhour_map_) {
    if (hour != 9 && hour != 12 && hour != 19) continue;
    Clock::time_point at = today + std::chrono::hours(hour);
    // The current hour counts as past, which keeps each delay above zero. At 10:30 the 12 o'clock
    // notice is 5,400,000 ms away, and the 9 o'clock one moves to tomorrow, 81,000,000 ms away.
    if (now_hour >= hour) at += std::chrono::days(1);
    const int64_t delay_ms = std::chrono::duration_cast<std::chrono::milliseconds>(at - now).count();
    const bool odd = kind == Happy_Hour_Event::Hour_Odd_Number;
    Notification_Manager::SendNotification(
        id, delay_ms, texts->GetLocalizedValue(odd ? "notification_title_05" : "notification_title_04"),
        texts->GetLocalizedValue(odd ? "notification_msg_05" : "notification_msg_04"));
    // Only scheduled hours use up an id, so the ids have no gaps and follow the hours.
    ids.push_back(id);
    ++id;
  }
  return ids;
}
