#pragma once

#include <cstdint>
#include <string>

// One daily happy-hour notification as it is handed to the device's local
// notifications: its id, how long from now, and its localized words.
struct HappyHourNotice {
  int32_t id = 0;
  int64_t delay_ms = 0;
  std::string title;
  std::string text;
};
