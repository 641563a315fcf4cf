#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Clocks.h"

// The one text form of a date-time in saved data: "YYYY-MM-DD HH:MM:SS" in
// UTC, followed by "." and up to nine digits when there is a fraction of a
// second. Independent of locale and time zone, and exact: parsing the text
// gives back the same time. The smallest time (year 1 in the game's terms) is
// "0001-01-01 00:00:00".
struct DateTimeText {
  static constexpr std::string_view kMin = "0001-01-01 00:00:00";
  static engine::DeviceTime MinDateTime() { return engine::DeviceTime::min(); }
  static std::string Format(engine::DeviceTime time);
  // Nothing when the text is not of that form. Times before the clock's
  // range read as MinDateTime(), after it as the largest time.
  static std::optional<engine::DeviceTime> Parse(std::string_view text);
};
