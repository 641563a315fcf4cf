#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "flow/SceneSingleton.h"
#include "services/Notification_Type.h"

// Calls the player back through the device's local notifications: 24 and 48
// hours after leaving, before the gold booster runs out, and at the daily
// happy hours. Scheduled when the game pauses or quits, cancelled when it
// starts or comes back.
class Notification_Manager : public SceneSingleton<Notification_Manager> {
 public:
  static constexpr int64_t kDay = 86'400'000;  // ms

  // Schedules every notification, when the player's option allows them.
  void ActiveNotification();
  // Cancels ids 1 to 3 and the happy hours last scheduled.
  void AllStop();

  // One notification with the game's look (accent colour, sound, vibration,
  // light); title and text are already localized. For the happy hours.
  static void SendNotification(int32_t id, int64_t delay_ms, const std::string& title, const std::string& text);

  // What schedules the happy-hour notifications and answers their ids (the
  // event manager's HappyHourPushMessage); without one there are none.
  void SetHappyHourPushMessage(std::function<std::vector<int32_t>()> push_message) {
    happy_hour_push_message_ = std::move(push_message);
  }

  // The settings menu's notification switch: stores the option and, when it
  // goes off, cancels everything scheduled.
  void SetNoticationOption(bool on);
  static bool NoticationOption();

  std::vector<int32_t> happy_hour_index;

 protected:
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  std::function<std::vector<int32_t>()> happy_hour_push_message_;
};
