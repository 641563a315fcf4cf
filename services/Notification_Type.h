#pragma once

#include <cstdint>

// The ids of the local notifications.
enum class Notification_Type : int32_t {
  Booster = 1,
  Logout_After_One_24Hour = 2,
  Logout_After_One_48Hour = 3,
  Happy_Hour_Begin = 4,  // the happy hours count upwards from here
  Happy_Hour_End = 28,
};
