#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Clocks.h"
#include "platform/LocalNotifications.h"

namespace platform {

// The desktop's local notifications. With the session's service manager,
// each notification is a user timer
//   systemd-run --user --on-active=<s>s --unit=<app>-notification-<id> ... notify-send -- TITLE TEXT
// that fires after the game has quit, and cancelling an id stops that timer.
// Without one (or when told to), the schedule is kept in a file of the data
// directory, and the next start reports in the log what came due meanwhile.
// Commands run on a worker thread, never through a shell; a frame never waits.
class DesktopNotifications : public LocalNotifications {
 public:
  struct Options {
    bool timers = true;                              // use the user's service manager
    std::filesystem::path schedule_file;             // the schedule without timers
    std::string search_path;                         // where systemd-run, systemctl live (PATH)
    std::string app = "zorvik";                      // the units' prefix
    std::function<engine::DeviceTime()> now;         // the device clock
    std::string reason = "no user service manager";  // why there are no timers (the log says)
  };

  explicit DesktopNotifications(Options options);
  ~DesktopNotifications() override;  // finishes what is queued

  void Schedule(const LocalNotification& notification) override;
  void Cancel(int32_t id) override;

  // Waits until every queued command has run (tests, and the quit).
  void Flush();
  bool UsesTimers() const { return options_.timers; }
  std::string UnitName(int32_t id) const;

  // Whether a user service manager answers here: systemd-run and systemctl on
  // the search path and the manager's socket under XDG_RUNTIME_DIR.
  static bool UserManagerRuns(const std::string& search_path, const char* runtime_dir);
  // The program's file on the search path, or empty.
  static std::string Find(const std::string& program, const std::string& search_path);

 private:
  struct Entry {
    int64_t due;  // seconds since 1970 by the device clock
    std::string title;
    std::string text;
  };
  using Job = std::function<void()>;
  void Queue(Job job);
  void Work();
  void Run(std::vector<std::string> argv);
  void SaveSchedule();
  void ReportMissed();

  Options options_;
  std::map<int32_t, Entry> schedule_;  // file mode only, main thread

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace platform
