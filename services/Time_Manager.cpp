/*
 * Gives the game a clock made of the device time plus a gap learned from the date header of a web
 * answer. Start launches DownloadTimeRoutine; until an answer is accepted, GetRealTime runs on
 * device time and may launch further attempts. An answer counts only if its date can be parsed and
 * Plausible agrees, after which ready_, the gap and the server time are set together. GetRealTime
 * never steps back except when an answer is accepted, while BestKnownTime counts from that answer
 * by boot seconds, not by the device clock.
 */
#include "services/Time_Manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <vector>

#include "data/Game_Local_Save_Data.h"
#include "data/Settings.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "flow/Nix.h"

namespace {

using namespace std::chrono;

// Being a function-local static, the holder is built on first use, whatever order other statics
// start in. It is empty until a source is set.
std::function<seconds(Time_Manager::DateTime)>& ZoneOffsetSource() {
  static std::function<seconds(Time_Manager::DateTime)> source;
  return source;
}

std::function<std::optional<Time_Manager::DateTime>()>& LastGoodSource() {
  static std::function<std::optional<Time_Manager::DateTime>()> source;
  return source;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Expects digits only and few of them: callers check both first, since a long run would overflow
// int.
int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool IsWeekday(std::string_view word) {
  static constexpr std::array<std::string_view, 14> names = {"mon",      "tue",    "wed",      "thu",     "fri",
                                                             "sat",      "sun",    "monday",   "tuesday", "wednesday",
                                                             "thursday", "friday", "saturday", "sunday"};
  for (auto name : names)
    if (SameWord(word, name)) return true;
  return false;
}

// 1 to 12, or 0 for anything else.
unsigned MonthNumber(std::string_view word) {
  static constexpr std::array<std::string_view, 12> names = {"jan", "feb", "mar", "apr", "may", "jun",
                                                             "jul", "aug", "sep", "oct", "nov", "dec"};
  for (unsigned i = 0; i < names.size(); ++i)
    if (SameWord(word, names[i])) return i + 1;
  return 0;
}

// "hh:mm:ss" as seconds of the day.
std::optional<int> ClockTime(std::string_view text) {
  // The length test comes first and keeps the fixed positions below within the text.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  auto h = text.substr(0, 2), m = text.substr(3, 2), s = text.substr(6, 2);
  if (!IsDigits(h) || !IsDigits(m) || !IsDigits(s)) return std::nullopt;
  int hours = Number(h), minutes = Number(m), secs = Number(s);
  // A leap second reads as the first second of the next minute.
  if (hours > 23 || minutes > 59 || secs > 60) return std::nullopt;
  // "08:49:37" gives 8 * 3600 + 49 * 60 + 37 = 31777.
  return hours * 3600 + minutes * 60 + secs;
}

// Runs of separators yield no empty words, so ", " counts as one break. The words are views into
// `text` and are valid only as long as it is.
std::vector<std::string_view> Words(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && separators.find(text[i]) != std::string_view::npos) ++i;
    std::size_t start = i;
    while (i < text.size() && separators.find(text[i]) == std::string_view::npos) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Builds the time from the four parts that ParseHttpDate has put in order, and gives nothing if
// one of them is unreadable.
std::optional<Time_Manager::DateTime> Compose(std::string_view dayText, std::string_view monthText,
                                              std::string_view yearText, std::string_view clockText) {
  // Lengths first: a long run of digits would overflow the number.
  if (!IsDigits(dayText) || dayText.size() > 2 || !IsDigits(yearText)) return std::nullopt;
  if (yearText.size() != 2 && yearText.size() != 4) return std::nullopt;
  int yearValue = Number(yearText);
  // 94 becomes 1994 and 26 becomes 2026; 70 is the first value read as 19xx.
  if (yearText.size() == 2) yearValue += yearValue < 70 ? 2000 : 1900;  // the two-digit years of the old form
  const unsigned monthValue = MonthNumber(monthText);
  const auto clock = ClockTime(clockText);
  if (monthValue == 0 || !clock) return std::nullopt;
  const year_month_day date{year{yearValue}, month{monthValue}, day{static_cast<unsigned>(Number(dayText))}};
  // Turns down days the month does not have, such as 31 Feb.
  if (!date.ok()) return std::nullopt;
  const seconds since1970 = sys_days{date}.time_since_epoch() + seconds{*clock};
  // A date the device clock cannot hold (before 1678 or after 2261) is no
  // server's clock; converting it would overflow.
  if (std::abs(static_cast<double>(since1970.count())) > engine::Clocks::kDeviceRangeSeconds) return std::nullopt;
  return Time_Manager::DateTime{duration_cast<Time_Manager::DateTime::duration>(since1970)};
}

}  // namespace

const Time_Manager::DateTime Time_Manager::UnixEpoch{};

Time_Manager::Time_Manager() : url(Settings::Get().time_server_url) {}

bool Time_Manager::IsReady() {
  auto* manager = Existing();
  return manager && manager->ready_;
}

void Time_Manager::Awake() {
  if (!instance) instance = this;
  // Saved times (the bonus combo) follow the server clock from now on.
  Game_Local_Save_Data::SetRealTimeSource([] {
    // The manager is looked up on every call rather than captured, so the source outlives it: the
    // device clock takes over, and with no engine either, the epoch.
    if (auto* manager = Existing()) return manager->GetRealTime();
    if (auto* engine = engine::Engine::CurrentOrNull()) return engine->GetClocks().DeviceNow();
    return DateTime{};
  });
}

void Time_Manager::Start() {
  now_server_date_time_ = GetLocalTime();
  time_gap_ = TimeSpan::zero();
  time_routine_ = StartCoroutine(DownloadTimeRoutine());
}

Time_Manager::DateTime Time_Manager::GetLocalTime() const { return engine().GetClocks().DeviceNow(); }

// Device time plus gap, held so that it never runs backwards. While no answer has been accepted, a
// read may also start a download, provided there is a network, none is running and fewer than five
// failures have been counted.
Time_Manager::DateTime Time_Manager::GetRealTime() {
  if (!ready_ && Nix::IsConnectedNetwork() && fail_count_ <= 4 && !time_routine_)
    time_routine_ = StartCoroutine(DownloadTimeRoutine());
  DateTime now = GetLocalTime() + time_gap_;
  if (now < latest_) {
    // If the last reading was 12:00 and the device clock is turned back to 11:50, the gap grows by
    // ten minutes: this call returns 12:00 again and time runs on from there.
    time_gap_ += latest_ - now;
    now = latest_;
  }
  latest_ = now;
  return now;
}

// Measured on the local clock, so whole days in the span change at local midnight: at an offset of
// two hours, 22:30 UTC on the epoch day gives 24.5 hours, which is already day 1.
Time_Manager::TimeSpan Time_Manager::GetSpanTime() { return LocalClock(GetRealTime()) - UnixEpoch; }

engine::Routine Time_Manager::DownloadTimeRoutine() {
  engine::WebResponse answer = co_await engine::WebRequest::Get(url);
  // Once an answer has been accepted, a later one changes nothing.
  if (!ready_) {
    if (answer.IsNetworkError()) {
      ++fail_count_;
    } else if (answer.errorText.empty()) {
      const auto header = answer.Header("date");
      const auto parsed = header ? ServerTimeFromHeader(*header) : std::nullopt;
      std::optional<DateTime> last_good;
      // Without a source, or when it has no value, the device clock alone is the yardstick.
      if (auto& source = LastGoodSource()) last_good = source();
      if (parsed && !Plausible(*parsed, GetLocalTime(), last_good)) {
        // Believed, one date far ahead would pay days at once and then put
        // the last-seen time where honest absences never reach.
        engine::Log::Warning("time source date " + header->substr(0, 64) +
                             " is not plausible (far ahead of the device clock and of the last good answer); "
                             "the device clock is used");
        ++fail_count_;
      } else if (parsed) {
        // Read together with the server time, because BestKnownTime adds the boot seconds passed
        // since this moment.
        answer_boot_seconds_ = engine().GetClocks().BootSeconds();
        server_time_ = *parsed;
        ready_ = true;
        now_server_date_time_ = server_time_;
        // Server 10:05 against device 10:00 gives a gap of five minutes, which GetRealTime adds to
        // later device readings.
        time_gap_ = now_server_date_time_ - GetLocalTime();
        // The server is the clock from now on, earlier or not.
        latest_ = DateTime::min();
      } else {
        // An answer without a usable clock is as good as none; counting it
        // keeps a misconfigured source from being asked on every read.
        engine::Log::Warning(header ? "time source date header unreadable: " + header->substr(0, 64)
                                    : std::string("time source answer has no date header"));
        ++fail_count_;
      }
    }
  }
  // Clearing the handle is what lets GetRealTime start another attempt after a failure.
  time_routine_ = {};
}

std::optional<Time_Manager::DateTime> Time_Manager::BestKnownTime() const {
  if (!ready_) return std::nullopt;
  // Answered at boot second 100 and asked at 160, the result is the server time plus 60 seconds.
  // The lower bound of zero keeps it from falling before the answer.
  const double passed = std::max(0.0, engine().GetClocks().BootSeconds() - answer_boot_seconds_);
  return server_time_ + duration_cast<TimeSpan>(duration<double>(passed));
}

// Refuses only answers too far ahead, measured from the later of the device clock and the last
// good answer; one that lies behind passes. With the device at 1 May and the last good answer at 3
// May, the lead is counted from 3 May, so a device clock set back does not by itself rule out a
// true answer.
bool Time_Manager::Plausible(DateTime answer, DateTime device, std::optional<DateTime> last_good) {
  DateTime known = device;
  if (last_good && *last_good > known) known = *last_good;
  // Compared in seconds as doubles: both ends may sit near the clock's limits.
  const double ahead = duration<double>(answer - UnixEpoch).count() - duration<double>(known - UnixEpoch).count();
  return ahead <= duration<double>(kMostAhead).count();
}

void Time_Manager::SetLastGoodSource(std::function<std::optional<DateTime>()> source) {
  LastGoodSource() = std::move(source);
}

void Time_Manager::TimeTest() { StartCoroutine(TimeTestRoutine()); }

engine::Routine Time_Manager::TimeTestRoutine() {
  engine::WebResponse answer = co_await engine::WebRequest::Get(url);
  if (!answer.Ok()) co_return;
  if (auto header = answer.Header("date"))
    if (auto parsed = ParseHttpDate(*header)) server_time_ = *parsed;
}

// "Sun, 06 Nov 1994 08:49:37 GMT" splits into six words, and dropping the weekday leaves the five
// expected below. Dashes separate too, so "06-Nov-94" takes the same path.
std::optional<Time_Manager::DateTime> Time_Manager::ParseHttpDate(std::string_view text) {
  auto words = Words(text, " ,-");
  if (!words.empty() && IsWeekday(words.front())) words.erase(words.begin());
  // "06 Nov 1994 08:49:37 GMT" (the current form, and the old one with dashes
  // and a two-digit year).
  if (words.size() == 5 && SameWord(words[4], "GMT")) return Compose(words[0], words[1], words[2], words[3]);
  // "Nov 6 08:49:37 1994" (the C library's form, always in GMT).
  if (words.size() == 4 && words[3].size() == 4) return Compose(words[1], words[0], words[3], words[2]);
  return std::nullopt;
}

std::optional<Time_Manager::DateTime> Time_Manager::ServerTimeFromHeader(std::string_view header) {
  // Drops whatever follows the first GMT, such as a second date joined on, which would spoil the
  // word count. A header without GMT goes on whole.
  if (auto at = header.find("GMT"); at != std::string_view::npos) header = header.substr(0, at + 3);
  return ParseHttpDate(header);
}

// The offset is taken for the given moment, not for now, so daylight saving follows the date asked
// about. A source that has been set wins over the device's zone; if the conversion fails, the
// result is plain UTC.
std::chrono::seconds Time_Manager::UtcOffset(DateTime at) {
  if (auto& source = ZoneOffsetSource()) return source(at);
  const std::time_t t = system_clock::to_time_t(at);
  std::tm local{};
  if (!localtime_r(&t, &local)) return seconds{0};
  return seconds{local.tm_gmtoff};
}

Time_Manager::DateTime Time_Manager::LocalClock(DateTime at) { return at + UtcOffset(at); }

// Setting an empty function brings back the device's own zone.
void Time_Manager::SetZoneOffsetSource(std::function<std::chrono::seconds(DateTime)> source) {
  ZoneOffsetSource() = std::move(source);
}
