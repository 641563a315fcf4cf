#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Clocks.h"
#include "engine/Routine.h"
#include "flow/SceneSingleton.h"

// A clock the player cannot move by changing the device's date: the "date"
// header of a web server's answer, kept as a difference to the device clock.
//
// Date-times are instants (engine::DeviceTime, a system_clock time point), so
// "converted to the device's time zone" changes nothing about the value; the
// zone matters only where a wall-clock reading is wanted (GetSpanTime,
// LocalClock). The device's zone is the process's (TZ), replaceable for tests.
class Time_Manager : public SceneSingleton<Time_Manager> {
 public:
  using DateTime = engine::DeviceTime;
  using TimeSpan = engine::DeviceTime::duration;

  Time_Manager();

  // The server's time has been read in this run (by the current manager).
  static bool IsReady();
  // 1970-01-01 00:00:00 UTC.
  static const DateTime UnixEpoch;

  // Device clock + the measured difference. May start a download. Never
  // earlier than a time it gave before in this run: a device clock moved back
  // is taken up into the difference, so absences and booster ends do not
  // follow it back.
  DateTime GetRealTime();
  // The device clock.
  DateTime GetLocalTime() const;
  // The local wall-clock reading of GetRealTime counted from 1970-01-01 00:00:00.
  TimeSpan GetSpanTime();
  // The server's answer plus the time really passed since (the boot clock),
  // once the server has answered: what no device clock moved since can
  // change. Nothing before an answer.
  std::optional<DateTime> BestKnownTime() const;

  // An answer further ahead than this of both the device clock and the last
  // good answer is no real clock.
  static constexpr std::chrono::hours kMostAhead{24 * 30};
  // Whether a server's date can be believed, given the device clock and the
  // last good answer known (if any).
  static bool Plausible(DateTime answer, DateTime device, std::optional<DateTime> last_good);
  // Where the last good answer of earlier runs is read (the saved last-seen
  // time, once the progress is loaded); an empty function: none.
  static void SetLastGoodSource(std::function<std::optional<DateTime>()> source);

  engine::Routine DownloadTimeRoutine();
  // Diagnostic: one download that only stores the parsed header in server_time_.
  void TimeTest();

  // "Tue, 03 Jun 2025 10:20:30 GMT" and the other two date forms HTTP allows;
  // the whole text must be a date. Nothing when it is not.
  static std::optional<DateTime> ParseHttpDate(std::string_view text);
  // A "date" header as the download reads it: cut after the first "GMT", then parsed.
  static std::optional<DateTime> ServerTimeFromHeader(std::string_view header);

  // Offset of the device's zone from UTC at an instant (local = UTC + offset).
  static std::chrono::seconds UtcOffset(DateTime at);
  // The wall-clock reading at an instant, as a time point whose UTC fields are
  // the local ones: what "a date-time in the device's time zone" reads as.
  static DateTime LocalClock(DateTime at);
  // Replaces the zone lookup (tests); an empty function restores the process's zone.
  static void SetZoneOffsetSource(std::function<std::chrono::seconds(DateTime)> source);

  // Fields.
  DateTime server_time_{};
  DateTime now_server_date_time_{};
  TimeSpan time_gap_{};
  int32_t fail_count_ = 0;
  engine::RoutineHandle time_routine_;
  std::string url;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine TimeTestRoutine();
  bool ready_ = false;
  double answer_boot_seconds_ = 0;    // the boot clock when the server answered
  DateTime latest_{DateTime::min()};  // the latest real time given out
};
