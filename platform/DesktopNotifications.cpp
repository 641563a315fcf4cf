/*
 * Works in one of two modes, fixed at construction. With timers, Schedule and Cancel become
 * systemd-run and systemctl command lines; without, they edit an in-memory map that is written out
 * whole as JSON. Commands and file writes alike are jobs in one queue, which a single worker
 * thread empties in order, so a cancel made after a schedule also runs after it. mutex_ guards the
 * queue and its two flags; schedule_ has no lock, so no job may touch it.
 */
#include "platform/DesktopNotifications.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/Log.h"

extern char** environ;

namespace platform {

namespace {

// A command that has not ended after this long is killed: the queue goes on.
constexpr auto kCommandDeadline = std::chrono::seconds(10);

std::string UtcText(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

int64_t SecondsOf(engine::DeviceTime time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace

DesktopNotifications::DesktopNotifications(Options options) : options_(std::move(options)) {
  if (!options_.now) options_.now = [] { return std::chrono::system_clock::now(); };
  if (!options_.timers) {
    engine::Log::Info("notifications: " + options_.reason + "; the schedule is kept in " +
                      options_.schedule_file.string());
    // The worker does not exist yet; a save queued from here waits in jobs_ until Work starts.
    ReportMissed();
  }
  // Started once options_ is complete, because Run reads search_path on the worker without a lock.
  worker_ = std::thread([this] { Work(); });
}

DesktopNotifications::~DesktopNotifications() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Work returns only on an empty queue, so this blocks until the remaining jobs are done, and
  // each command among them may use up its full deadline.
  worker_.join();
  Uninstall(this);
}

std::string DesktopNotifications::UnitName(int32_t id) const {
  return options_.app + "-notification-" + std::to_string(id);
}

void DesktopNotifications::Schedule(const LocalNotification& n) {
  const int64_t delay_ms = std::max<int64_t>(0, n.delay_ms);
  if (!options_.timers) {
    // Milliseconds round up: 1500 becomes (1500 + 999) / 1000 = 2 s. Assigning by id replaces an
    // earlier entry of the same id.
    schedule_[n.id] = {SecondsOf(options_.now()) + (delay_ms + 999) / 1000, n.title, n.text};
    SaveSchedule();
    return;
  }
  const std::string unit = UnitName(n.id);
  // Whole seconds, never 0: a timer of no time is refused.
  const int64_t seconds = std::max<int64_t>(1, (delay_ms + 999) / 1000);
  std::vector<std::string> notify = {"notify-send", "--app-name=Zorvik", "--urgency=normal"};
  if (n.sound) notify.push_back("--hint=string:sound-name:message-new-instant");
  if (!n.large_icon.empty()) notify.push_back("--icon=" + n.large_icon);
  // The texts are arguments of their own after "--": nothing in them is read as an option.
  notify.insert(notify.end(), {"--", n.title, n.text});
  // Run takes the unit's name for its warning from argv[5], so "--unit=" has to stay the sixth
  // argument.
  std::vector<std::string> run = {"systemd-run",
                                  "--user",
                                  "--quiet",
                                  "--collect",
                                  "--on-active=" + std::to_string(seconds) + "s",
                                  "--unit=" + unit,
                                  "--timer-property=AccuracySec=1s"};
  run.insert(run.end(), notify.begin(), notify.end());
  // The same id again replaces its timer.
  Queue([this, unit, run] {
    // systemd refuses a transient unit whose name is still in use, so the old timer has to go
    // first. Both commands share one job and stay together.
    Run({"systemctl", "--user", "stop", unit + ".timer"});
    Run(run);
  });
}

void DesktopNotifications::Cancel(int32_t id) {
  if (!options_.timers) {
    // An unknown id erases nothing, and the file is then not rewritten.
    if (schedule_.erase(id)) SaveSchedule();
    return;
  }
  Queue([this, unit = UnitName(id)] { Run({"systemctl", "--user", "stop", unit + ".timer"}); });
}

void DesktopNotifications::Flush() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: Work takes a job out before running it, and busy_ covers that
  // one.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void DesktopNotifications::Queue(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void DesktopNotifications::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and everything queued has run
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // The lock is released while the job runs, so Queue never waits for a command. busy_ was set
    // under the lock, so Flush cannot mistake this moment for idleness.
    lock.unlock();
    job();
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

std::string DesktopNotifications::Find(const std::string& program, const std::string& search_path) {
  std::stringstream dirs(search_path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty entry, as in "/bin::/usr/bin", would mean the current directory to a shell; here it
    // is skipped.
    if (dir.empty()) continue;
    const std::string file = dir + "/" + program;
    if (::access(file.c_str(), X_OK) == 0) return file;
  }
  return {};
}

bool DesktopNotifications::UserManagerRuns(const std::string& search_path, const char* runtime_dir) {
  if (Find("systemd-run", search_path).empty() || Find("systemctl", search_path).empty()) return false;
  if (!runtime_dir || !*runtime_dir) return false;
  struct stat info {};
  const std::string socket = std::string(runtime_dir) + "/systemd/private";
  return ::stat(socket.c_str(), &info) == 0;
}

// Runs one command to its end on the worker thread, without a shell; its
// output goes nowhere.
void DesktopNotifications::Run(std::vector<std::string> argv) {
  const std::string file = Find(argv[0], options_.search_path);
  if (file.empty()) {
    engine::Log::Warning("notifications: " + argv[0] + " not found");
    return;
  }
  std::vector<char*> args;
  // These pointers lead into argv's own strings, so argv must not change before the spawn.
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawn returns its error number instead of setting errno.
  const int error = posix_spawn(&pid, file.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    engine::Log::Warning("notifications: cannot start " + argv[0] + ": " + std::generic_category().message(error));
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + kCommandDeadline;
  int status = 0;
  for (;;) {
    // WNOHANG turns the wait into a poll, so the deadline can be checked between pauses of 2 ms. A
    // result of 0 means the child still runs.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    // After the kill, a blocking waitpid collects the child, so no zombie stays behind.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      engine::Log::Warning("notifications: " + argv[0] + " did not end; stopped");
      return;
    }
    const timespec pause{0, 2'000'000};
    ::nanosleep(&pause, nullptr);
  }
  // Stopping a timer that is not there fails, and that is fine.
  if (argv[0] == "systemd-run" && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    engine::Log::Warning("notifications: systemd-run failed for " + argv[5].substr(7));
}

void DesktopNotifications::SaveSchedule() {
  // The list is turned into text on the calling thread and the job owns that text, so later
  // changes to schedule_ cannot disturb a write in progress.
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [id, e] : schedule_)
    list.push_back({{"id", id}, {"due", e.due}, {"title", e.title}, {"text", e.text}});
  // The file is written whole beside the old one and renamed over it, off the frame.
  Queue([file = options_.schedule_file, text = list.dump(1)] {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << text;
      out.flush();
      // Tested after the flush, because a buffered stream may not notice a full disk before it.
      // Returning here leaves the previous schedule file in place.
      if (!out) {
        engine::Log::Warning("notifications: cannot write " + temporary.string());
        return;
      }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) engine::Log::Warning("notifications: cannot write " + file.string());
  });
}

void DesktopNotifications::ReportMissed() {
  std::ifstream in(options_.schedule_file, std::ios::binary);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  // The false turns exceptions off: bad text gives a discarded value, which is not an array.
  const nlohmann::json list = nlohmann::json::parse(text.str(), nullptr, false);
  if (!list.is_array()) {
    engine::Log::Warning("notifications: " + options_.schedule_file.string() + " is unreadable; starting afresh");
    // schedule_ is still empty here, so this puts an empty list in place of the unreadable file.
    SaveSchedule();
    return;
  }
  const int64_t now = SecondsOf(options_.now());
  bool dropped = false;
  for (const nlohmann::json& item : list) {
    if (!item.is_object() || !item.contains("id") || !item["id"].is_number_integer() || !item.contains("due") ||
        !item["due"].is_number_integer())
      continue;
    auto text_of = [&](const char* key) {
      return item.contains(key) && item[key].is_string() ? item[key].get<std::string>() : std::string();
    };
    const auto id = item["id"].get<int32_t>();
    Entry e{item["due"].get<int64_t>(), text_of("title"), text_of("text")};
    // An entry due exactly now counts as missed. Later ones go back into schedule_, where Cancel
    // can find them.
    if (e.due <= now) {
      engine::Log::Info("missed notification " + std::to_string(id) + " (due " + UtcText(e.due) + "): " + e.title);
      dropped = true;
    } else {
      schedule_[id] = std::move(e);
    }
  }
  // Writes only what is still to come, so the next start does not report the same entries again.
  if (dropped) SaveSchedule();
}

}  // namespace platform
