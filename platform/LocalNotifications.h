#pragma once

#include <cstdint>
#include <string>

namespace platform {

// One notification to show later, by id: scheduling an id again replaces it.
struct LocalNotification {
  int32_t id = 0;
  int64_t delay_ms = 0;
  std::string title;
  std::string text;
  uint8_t accent[4] = {255, 68, 68, 255};  // red, green, blue, alpha
  bool sound = true;
  bool vibrate = true;
  bool lights = true;
  std::string large_icon;  // empty: none
};

// The device's local notifications. The app installs one; the game reaches
// it through Current().
class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  virtual void Schedule(const LocalNotification& notification) = 0;
  virtual void Cancel(int32_t id) = 0;

  static LocalNotifications* Current();
  static void Install(LocalNotifications* notifications);
  static void Uninstall(LocalNotifications* notifications);
};

}  // namespace platform
