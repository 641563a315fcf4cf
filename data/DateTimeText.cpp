/*
 * Turns a device time into the saved UTC text and back. Format splits the nanosecond count into
 * day, second of day and fraction; Parse consumes the text from the front with two small readers,
 * checks the ranges and rebuilds the count. The smallest time has its own path on both sides,
 * because year 1 lies outside what 64-bit nanoseconds can hold.
 */
#include "data/DateTimeText.h"

#include <chrono>
#include <cstdio>
#include <limits>

namespace {

constexpr int64_t kNanos = 1'000'000'000;

// Reads exactly `digits` decimal digits.
bool Digits(std::string_view& text, int digits, int& out) {
  // On failure the view has not moved, but out may already have been changed.
  if (text.size() < static_cast<std::size_t>(digits)) return false;
  out = 0;
  for (int i = 0; i < digits; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  text.remove_prefix(digits);
  return true;
}

bool Literal(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::string DateTimeText::Format(engine::DeviceTime time) {
  if (time == MinDateTime()) return std::string(kMin);
  using namespace std::chrono;
  const int64_t ns = duration_cast<nanoseconds>(time.time_since_epoch()).count();
  // Split without overflow near the ends of the range.
  int64_t seconds = ns / kNanos;
  int64_t fraction = ns % kNanos;
  // Division rounds toward zero, so times before 1970 leave negative remainders. Half a second
  // before the epoch gives 0 and -500,000,000, turned here into second -1 and 500,000,000, and
  // below into day -1, second 86,399.
  if (fraction < 0) {
    seconds -= 1;
    fraction += kNanos;
  }
  int64_t day = seconds / 86400;
  int64_t secondOfDay = seconds % 86400;
  if (secondOfDay < 0) {
    day -= 1;
    secondOfDay += 86400;
  }
  const year_month_day date{sys_days{days{day}}};
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                        static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                        static_cast<int>(secondOfDay % 60));
  std::string text(buffer, static_cast<std::size_t>(n));
  if (fraction != 0) {
    // The padding to nine digits keeps the place value once trailing zeros are dropped: 50,000,000
    // ns becomes ".05".
    std::snprintf(buffer, sizeof buffer, ".%09lld", static_cast<long long>(fraction));
    std::string digits = buffer;
    while (digits.back() == '0') digits.pop_back();
    text += digits;
  }
  return text;
}

std::optional<engine::DeviceTime> DateTimeText::Parse(std::string_view text) {
  using namespace std::chrono;
  int y, mo, d, h, mi, s;
  if (!Digits(text, 4, y) || !Literal(text, '-') || !Digits(text, 2, mo) || !Literal(text, '-') ||
      !Digits(text, 2, d) || !Literal(text, ' ') || !Digits(text, 2, h) || !Literal(text, ':') ||
      !Digits(text, 2, mi) || !Literal(text, ':') || !Digits(text, 2, s))
    return std::nullopt;
  int64_t fraction = 0;
  if (Literal(text, '.')) {
    int digits = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9' && digits < 9) {
      fraction = fraction * 10 + (text.front() - '0');
      text.remove_prefix(1);
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    // Scales to nanoseconds: ".5" was read as 5 with one digit and becomes 500,000,000. A tenth
    // digit would still be in the text and fail the check for leftovers.
    for (int i = digits; i < 9; ++i) fraction *= 10;
  }
  Literal(text, 'Z');
  if (!text.empty()) return std::nullopt;
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // The date must pass ok() before the conversion to sys_days below, which would otherwise count
  // an impossible date such as February 30 as some other day.
  if (y < 1 || !date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;

  const int64_t seconds =
      static_cast<int64_t>(sys_days{date}.time_since_epoch().count()) * 86400 + h * 3600 + mi * 60 + s;
  // Year 1 is about -6.2e19 ns, too large for int64_t, so the sum is made in 128 bits and clamped
  // before it is narrowed.
  const __int128 total = static_cast<__int128>(seconds) * kNanos + fraction;
  if (total <= std::numeric_limits<int64_t>::min()) return MinDateTime();
  if (total >= std::numeric_limits<int64_t>::max()) return engine::DeviceTime::max();
  return engine::DeviceTime{duration_cast<engine::DeviceTime::duration>(nanoseconds{static_cast<int64_t>(total)})};
}
