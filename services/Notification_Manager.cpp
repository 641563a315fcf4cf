/*
 * Ties the device's scheduled notifications to whether the player is in the game: pausing or
 * quitting schedules them, starting or resuming cancels them. ActiveNotification checks the stored
 * option, sends the two absence reminders and the booster reminder, then lets the supplied
 * callback add the happy hours. AllStop works by id, so it relies on the fixed ids and on the
 * happy-hour ids kept from the last scheduling. Without a platform notification service both
 * scheduling and cancelling do nothing.
 */
#include "services/Notification_Manager.h"

#include <chrono>

#include "data/DateTimeText.h"
#include "data/Game_Data_Manager.h"
#include "engine/Engine.h"
#include "events/AD_BOOSTER_EVENT.h"
#include "platform/LocalNotifications.h"
#include "services/Time_Manager.h"
#include "ui/LocalizationManager.h"

namespace {

// Without a localization manager the key itself becomes the text, so the notification still goes
// out.
std::string Localized(const char* key) {
  auto* texts = LocalizationManager::Existing();
  return texts ? texts->GetLocalizedValue(key) : std::string(key);
}

void Send(Notification_Type id, int64_t delay_ms, const char* title_key, const char* text_key) {
  Notification_Manager::SendNotification(static_cast<int32_t>(id), delay_ms, Localized(title_key), Localized(text_key));
}

engine::DeviceTime LocalNow() {
  if (auto* time = Time_Manager::Existing()) return time->GetLocalTime();
  return engine::Time::Now();
}

}  // namespace

void Notification_Manager::SendNotification(int32_t id, int64_t delay_ms, const std::string& title,
                                            const std::string& text) {
  auto* notifications = platform::LocalNotifications::Current();
  if (!notifications) return;
  platform::LocalNotification n;
  n.id = id;
  n.delay_ms = delay_ms;
  n.title = title;
  n.text = text;
  notifications->Schedule(n);
}

bool Notification_Manager::NoticationOption() {
  auto* data = Game_Data_Manager::Existing();
  return data && data->local_save_data_.active_notication_;
}

// Switching on only stores the choice; nothing is scheduled until the next pause or quit.
void Notification_Manager::SetNoticationOption(bool on) {
  auto* data = Game_Data_Manager::Existing();
  if (!data) return;
  data->local_save_data_.active_notication_ = on;
  data->local_save_data_.SaveData();
  if (!on) AllStop();
}

void Notification_Manager::ActiveNotification() {
  if (!NoticationOption()) return;
  Send(Notification_Type::Logout_After_One_24Hour, kDay, "notification_title_01", "notification_msg_01");
  Send(Notification_Type::Logout_After_One_48Hour, 2 * kDay, "notification_title_02", "notification_msg_02");

  const std::string end_text = Game_Data_Manager::Instance()->current_game_data_.GetBoosterTime(
      static_cast<int32_t>(AD_BOOSTER_EVENT::Ad_Booster_Gold), true);
  const auto end = DateTimeText::Parse(end_text);
  const engine::DeviceTime now = LocalNow();
  // An end that is empty, unreadable, the minimum date or already past sends no reminder, so the
  // delay below is never negative.
  if (!end_text.empty() && end && *end != DateTimeText::MinDateTime() && *end > now) {
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(*end - now);
    // Reminds an hour before the end when more than an hour is left, otherwise at the end itself:
    // 90 minutes left gives a delay of 30, 40 minutes left gives 40.
    const auto delay = left > minutes(60) ? left - hours(1) : left;
    Send(Notification_Type::Booster, delay.count(), "notification_title_03", "notification_msg_03");
  }

  // The returned ids replace the earlier list, which is what AllStop cancels from.
  if (happy_hour_push_message_) happy_hour_index = happy_hour_push_message_();
}

void Notification_Manager::AllStop() {
  auto* notifications = platform::LocalNotifications::Current();
  if (!notifications) return;
  for (auto id : {Notification_Type::Booster, Notification_Type::Logout_After_One_24Hour,
                  Notification_Type::Logout_After_One_48Hour})
    notifications->Cancel(static_cast<int32_t>(id));
  for (int32_t id : happy_hour_index) notifications->Cancel(id);
}

void Notification_Manager::Start() { AllStop(); }

void Notification_Manager::OnApplicationPause(bool paused) {
  if (paused)
    ActiveNotification();
  else
    AllStop();
}

void Notification_Manager::OnApplicationQuit() { ActiveNotification(); }
