// The return, booster and happy-hour notifications: what the manager
// schedules and cancels, and the desktop's facility turning them into user
// timers (against stand-in systemd-run and systemctl that record their
// arguments) or into the schedule file with a report of what was missed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "data/DateTimeText.h"
#include "data/Game_Data_Manager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Scene.h"
#include "events/AD_BOOSTER_EVENT.h"
#include "platform/DesktopNotifications.h"
#include "services/Notification_Manager.h"
#include "ui/LocalizationManager.h"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Remembers what was scheduled and cancelled, in order.
struct Recorder : platform::LocalNotifications {
  // Repeats stay in the list, so a test can tell a notice scheduled once from one scheduled twice.
  std::vector<platform::LocalNotification> scheduled;
  std::vector<int32_t> cancelled;
  void Schedule(const platform::LocalNotification& n) override { scheduled.push_back(n); }
  void Cancel(int32_t id) override { cancelled.push_back(id); }
  // Keyed by id, so a later schedule of the same id overwrites the earlier delay and the order of
  // scheduling drops out of the comparison.
  std::map<int32_t, int64_t> Delays() const {
    std::map<int32_t, int64_t> out;
    for (const auto& n : scheduled) out[n.id] = n.delay_ms;
    return out;
  }
};

// Both raw pointers point at components inside the engine's scene and are valid only as long as
// this object lives.
struct NoticeScene {
  engine::Engine engine;
  Recorder recorder;
  Game_Data_Manager* data = nullptr;
  Notification_Manager* notices = nullptr;

  // The preferences are wiped first so that no option or booster stored by an earlier test is
  // loaded. The recorder is installed before the components exist, because the manager already
  // cancels notices when it starts.
  explicit NoticeScene(bool option_on = true) {
    engine::PrefStore::Instance().DeleteAll();
    platform::LocalNotifications::Install(&recorder);
    auto& scene = engine.GetScene();
    scene.CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
    data = scene.CreateObject("Game_Data_Manager")->AddComponent<Game_Data_Manager>();
    notices = scene.CreateObject("Notification_Manager")->AddComponent<Notification_Manager>();
    // The first frame lets the components start. The option is set after it, so that the start
    // cannot overwrite the value the test asked for.
    engine.Frame();
    data->local_save_data_.active_notication_ = option_on;
    // Drops the cancellations made by the manager's own start, so a test sees only those it causes
    // itself.
    recorder.cancelled.clear();
  }
  // Runs before the members are destroyed, so the recorder is uninstalled while it still exists,
  // and the next test finds empty preferences.
  ~NoticeScene() {
    platform::LocalNotifications::Uninstall(&recorder);
    engine::PrefStore::Instance().DeleteAll();
  }
  // A negative duration gives an end in the past, which is how the "ended 5 min ago" case is made.
  void GoldBoosterEndsIn(engine::DeviceTime::duration left) {
    data->current_game_data_.SetBoosterTime(static_cast<int32_t>(AD_BOOSTER_EVENT::Ad_Booster_Gold),
                                            DateTimeText::Format(engine::Time::Now() + left), true);
  }
};

// With 180 minutes left the notice comes after 180 - 60 = 120 minutes, or 7,200,000 ms. With 40
// minutes left an hour's lead is impossible, so it comes at the end, after 2,400,000 ms. Exactly
// 60 minutes counts as the second case: the full hour is expected, not a delay of 0.
TEST(NotificationManagerTest, TheBoosterNoticeComesAnHourBeforeItsEndOrAtItsEnd) {
  struct Case {
    const char* name;
    std::optional<minutes> left;        // none: never bought
    std::optional<int64_t> booster_ms;  // none: no booster notice
  } cases[] = {
      {"ends in 3 h", minutes(180), 2 * 3'600'000},      {"ends in 40 min", minutes(40), 40 * 60'000},
      {"ends in exactly 1 h", minutes(60), 60 * 60'000}, {"ended 5 min ago", minutes(-5), std::nullopt},
      {"never bought", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, so the booster bought in one case is gone in the next.
    NoticeScene s;
    if (c.left) s.GoldBoosterEndsIn(*c.left);
    s.notices->ActiveNotification();
    // Notices 2 and 3 come after one and two days whatever the booster does. Comparing the whole
    // map also catches a booster notice that should not be there.
    std::map<int32_t, int64_t> expected = {{2, 86'400'000}, {3, 172'800'000}};
    if (c.booster_ms) expected[1] = *c.booster_ms;
    EXPECT_EQ(s.recorder.Delays(), expected);
  }
}

TEST(NotificationManagerTest, EveryNoticeHasItsLocalizedTextsAndTheHouseLook) {
  NoticeScene s;
  // Two hours left is enough for the booster notice to be scheduled too, so all three ids are
  // covered.
  s.GoldBoosterEndsIn(hours(2));
  s.notices->ActiveNotification();
  auto* texts = LocalizationManager::Instance();
  const std::map<int32_t, std::pair<const char*, const char*>> keys = {
      {1, {"notification_title_03", "notification_msg_03"}},
      {2, {"notification_title_01", "notification_msg_01"}},
      {3, {"notification_title_02", "notification_msg_02"}}};
  ASSERT_EQ(s.recorder.scheduled.size(), 3u);
  for (const auto& n : s.recorder.scheduled) {
    SCOPED_TRACE(n.id);
    EXPECT_EQ(n.title, texts->GetLocalizedValue(keys.at(n.id).first));
    EXPECT_EQ(n.text, texts->GetLocalizedValue(keys.at(n.id).second));
    // The two comparisons above would also hold if the lookup merely handed back the key, and this
    // one rules that out for the title.
    EXPECT_NE(n.title, keys.at(n.id).first) << "the table has the key";
    // The accent is four raw bytes. Copying them into a vector compares their contents and prints
    // them when they differ.
    EXPECT_EQ(std::vector<uint8_t>(n.accent, n.accent + 4), (std::vector<uint8_t>{255, 68, 68, 255}));
    EXPECT_TRUE(n.sound && n.vibrate && n.lights);
    EXPECT_TRUE(n.large_icon.empty());
  }
}

TEST(NotificationManagerTest, TheOptionOffSchedulesNothingAndSwitchingItOffCancelsEverything) {
  NoticeScene s(false);
  // Seeded by hand so that the test can tell an untouched list from one replaced by the callback's
  // result.
  s.notices->happy_hour_index = {4, 5};
  int pushed = 0;
  s.notices->SetHappyHourPushMessage([&] {
    ++pushed;
    return std::vector<int32_t>{4, 5, 6};
  });
  s.GoldBoosterEndsIn(hours(3));
  s.notices->ActiveNotification();
  EXPECT_TRUE(s.recorder.scheduled.empty());
  EXPECT_EQ(pushed, 0);
  EXPECT_EQ(s.notices->happy_hour_index, (std::vector<int32_t>{4, 5})) << "left as it was";

  s.notices->SetNoticationOption(true);
  // Switching on neither cancels nor schedules. The notices come with the next ActiveNotification,
  // which calls the callback once and stores the ids it returns.
  EXPECT_TRUE(s.recorder.cancelled.empty());
  s.notices->ActiveNotification();
  EXPECT_EQ(pushed, 1);
  EXPECT_EQ(s.notices->happy_hour_index, (std::vector<int32_t>{4, 5, 6}));
  s.notices->SetNoticationOption(false);
  EXPECT_FALSE(s.data->local_save_data_.active_notication_);
  // The fixed ids 1 to 3 come first, then the happy-hour list. Id 6 is among them only because the
  // callback's newer list replaced {4, 5}.
  EXPECT_EQ(s.recorder.cancelled, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  // A separate object loaded from storage shows that the option was written and not just changed
  // in memory.
  Game_Local_Save_Data stored;
  stored.LoadData();
  EXPECT_FALSE(stored.active_notication_) << "the option is stored at once";
}

TEST(NotificationManagerTest, PauseSchedulesResumeAndStartCancel) {
  {
    // At start, before anything was scheduled, only 1 to 3 are cancelled.
    NoticeScene fresh;
    // The fixture has cleared what its own manager cancelled at start, so a second manager is
    // added to make a start visible to the recorder.
    fresh.engine.GetScene().CreateObject("Later")->AddComponent<Notification_Manager>();
    fresh.engine.Frame();
    EXPECT_EQ(fresh.recorder.cancelled, (std::vector<int32_t>{1, 2, 3}));
  }
  NoticeScene s;
  // The callback schedules its own notices and returns their ids. The manager has to remember
  // them, or the resume below could not cancel id 4.
  s.notices->SetHappyHourPushMessage([] {
    Notification_Manager::SendNotification(4, 1000, "happy", "hour");
    return std::vector<int32_t>{4};
  });
  s.engine.SetPaused(true);
  s.engine.Frame();
  // No booster was bought, so id 1 is not scheduled, yet the resume below still cancels it with
  // the others.
  EXPECT_EQ(s.recorder.Delays(), (std::map<int32_t, int64_t>{{2, 86'400'000}, {3, 172'800'000}, {4, 1000}}));
  s.engine.SetPaused(false);
  s.engine.Frame();
  EXPECT_EQ(s.recorder.cancelled, (std::vector<int32_t>{1, 2, 3, 4}));
}

// ---- the desktop facility ----

// A temp dir with stand-in systemd-run and systemctl that append their
// arguments, one per line, to calls.txt, and the manager's socket.
struct StandIns {
  fs::path dir;
  StandIns() {
    // Named after the running test, so tests do not share a calls.txt. This works only inside a
    // test, because current_test_info() is null outside one.
    dir = fs::temp_directory_path() /
          ("zorvik_notify_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The scripts append, so a calls.txt left by an aborted run would mix old calls with new ones.
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "run/systemd");
    std::ofstream(dir / "run/systemd/private") << "";
    for (const char* tool : {"systemd-run", "systemctl"}) {
      const fs::path file = dir / "bin" / tool;
      // printf with a quoted argument writes each one unchanged, even one that starts with a dash.
      // An argument containing a line break would be read back as several.
      std::ofstream(file) << "#!/bin/sh\n{ echo \"== " << tool
                          << "\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> \""
                          << (dir / "calls.txt").string() << "\"\n";
      fs::permissions(file, fs::perms::owner_all);
    }
  }
  ~StandIns() { fs::remove_all(dir); }
  std::string SearchPath() const { return (dir / "bin").string(); }
  // Each call: its program, then its arguments.
  std::vector<std::vector<std::string>> Calls() const {
    // If no tool ever ran there is no file, the stream yields no lines and the result is empty,
    // which the test without timers relies on.
    std::ifstream in(dir / "calls.txt");
    std::vector<std::vector<std::string>> calls;
    for (std::string line; std::getline(in, line);) {
      // A line starting with "== " opens a new call and the lines after it are that call's
      // arguments, so no argument used in these tests may start that way.
      if (line.rfind("== ", 0) == 0)
        calls.push_back({line.substr(3)});
      else if (!calls.empty())
        calls.back().push_back(line);
    }
    return calls;
  }
};

// Both paths lead into the temporary directory, so a test neither starts real timers nor touches a
// real schedule file.
platform::DesktopNotifications::Options TimerOptions(const StandIns& bin) {
  platform::DesktopNotifications::Options options;
  options.search_path = bin.SearchPath();
  options.schedule_file = bin.dir / "notifications.json";
  return options;
}

TEST(DesktopNotificationsTest, EachNotificationIsAUserTimerNamedByItsIdAndAllStopLeavesNone) {
  StandIns bin;
  // The three checks vary one condition at a time: everything present, no runtime directory given,
  // and a search path without the tools.
  EXPECT_TRUE(platform::DesktopNotifications::UserManagerRuns(bin.SearchPath(), (bin.dir / "run").c_str()));
  EXPECT_FALSE(platform::DesktopNotifications::UserManagerRuns(bin.SearchPath(), nullptr));
  EXPECT_FALSE(platform::DesktopNotifications::UserManagerRuns((bin.dir / "none").string(), (bin.dir / "run").c_str()));

  platform::DesktopNotifications timers(TimerOptions(bin));
  platform::LocalNotifications::Install(&timers);
  {
    NoticeScene s;
    platform::LocalNotifications::Install(&timers);  // the scene installed its recorder
    s.GoldBoosterEndsIn(minutes(40));
    // A text that looks like an option, or like shell, stays one argument.
    s.notices->SetHappyHourPushMessage([] {
      // 3,600,500 ms is half a second over 3600 s, and the unit is expected with 3601s: a part of
      // a second is rounded up, so the notice never comes early.
      Notification_Manager::SendNotification(4, 3'600'500, "--help", "$(touch pwned); `x` 'q' \"d\"");
      return std::vector<int32_t>{4};
    });
    s.notices->ActiveNotification();
    s.notices->ActiveNotification();  // scheduled again: each timer is replaced
    s.notices->AllStop();
    timers.Flush();
    // Puts the recorder back before the scene ends, since the scene's destructor uninstalls the
    // recorder and not the timers.
    platform::LocalNotifications::Install(&s.recorder);
  }
  platform::LocalNotifications::Uninstall(&timers);

  std::map<std::string, int> running;  // unit → timers made minus stopped
  // Keyed by unit and delay, so the second, identical round of scheduling lands on the same
  // entries and the map ends with one per notification.
  std::map<std::string, std::vector<std::string>> made;
  for (const auto& call : bin.Calls()) {
    if (call[0] == "systemctl") {
      ASSERT_EQ(call.size(), 4u);
      EXPECT_EQ(call[1], "--user");
      EXPECT_EQ(call[2], "stop");
      // Cuts off the six characters of ".timer", so "zorvik-notification-2.timer" gives the name
      // that systemd-run received in --unit.
      std::string unit = call[3].substr(0, call[3].size() - 6);
      EXPECT_EQ(call[3].substr(unit.size()), ".timer");
      running[unit] = 0;
    } else {
      ASSERT_EQ(call[0], "systemd-run");
      std::string unit, delay;
      // The options are found by prefix, so their order is free. 7 and 12 are the lengths of the
      // two prefixes.
      for (const std::string& a : call) {
        if (a.rfind("--unit=", 0) == 0) unit = a.substr(7);
        if (a.rfind("--on-active=", 0) == 0) delay = a.substr(12);
      }
      // A unit not seen before is created here with 0, so the first start passes, and a second one
      // passes only after a stop.
      EXPECT_EQ(running[unit], 0) << unit << " is stopped before it is made again";
      running[unit] = 1;
      EXPECT_EQ(call[1], "--user");
      made[unit + " " + delay] = std::vector<std::string>(call.end() - 2, call.end());
      EXPECT_EQ(*(call.end() - 3), "--") << "the texts are no options of notify-send";
      EXPECT_NE(std::find(call.begin(), call.end(), "notify-send"), call.end());
    }
  }
  for (const auto& [unit, count] : running) EXPECT_EQ(count, 0) << unit << " is left behind";
  // The earlier scene is gone, and its LocalizationManager with it, so another one supplies the
  // expected texts.
  NoticeScene texts_scene;
  auto* t = LocalizationManager::Instance();
  const std::map<std::string, std::vector<std::string>> expected = {
      {"zorvik-notification-2 86400s",
       {t->GetLocalizedValue("notification_title_01"), t->GetLocalizedValue("notification_msg_01")}},
      {"zorvik-notification-3 172800s",
       {t->GetLocalizedValue("notification_title_02"), t->GetLocalizedValue("notification_msg_02")}},
      {"zorvik-notification-1 2400s",
       {t->GetLocalizedValue("notification_title_03"), t->GetLocalizedValue("notification_msg_03")}},
      {"zorvik-notification-4 3601s", {"--help", "$(touch pwned); `x` 'q' \"d\""}},
  };
  EXPECT_EQ(made, expected);
  // Had a shell expanded the text, its touch command would have left this file in the working
  // directory.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(bin.dir / "notifications.json")) << "timers need no schedule file";
}

TEST(DesktopNotificationsTest, WithoutTimersTheScheduleIsKeptAndTheNextStartReportsWhatItMissed) {
  StandIns bin;
  engine::Log::Clear();
  auto now = system_clock::time_point(seconds(1'800'000'000));
  platform::DesktopNotifications::Options options = TimerOptions(bin);
  options.timers = false;
  // Captures now by reference, so adding to the local variable further down moves the facility's
  // clock without waiting.
  options.now = [&] { return now; };
  {
    platform::DesktopNotifications file(options);
    EXPECT_TRUE(engine::Log::Contains("no user service manager"));
    platform::LocalNotification n;
    for (auto [id, delay] : {std::pair{2, 86'400'000}, {3, 172'800'000}, {1, 600'000}}) {
      n.id = id;
      n.delay_ms = delay;
      n.title = "title " + std::to_string(id);
      file.Schedule(n);
    }
    n.id = 1;
    // n still carries the title of the loop's last round, so the replacement is also called "title
    // 1", as the report below expects.
    n.delay_ms = 1'200'000;  // again: replaces the first
    file.Schedule(n);
    file.Cancel(3);
    file.Flush();
  }
  EXPECT_TRUE(bin.Calls().empty()) << "no command runs";
  std::ifstream in(bin.dir / "notifications.json");
  const nlohmann::json saved = nlohmann::json::parse(in);
  ASSERT_EQ(saved.size(), 2u);
  // Id 1 comes first in the file although id 2 was scheduled before it.
  EXPECT_EQ(saved[0]["id"], 1);
  // The file holds the due time in absolute seconds: 1,200,000 ms after the start is 1200 s on top
  // of 1,800,000,000. An absolute time still means the same after a restart.
  EXPECT_EQ(saved[0]["due"], 1'800'000'000 + 1200);
  EXPECT_EQ(saved[1]["id"], 2);

  // A day and a bit later: the 20-minute one was missed, the day one too;
  // each is reported once.
  now += hours(25);
  engine::Log::Clear();
  {
    platform::DesktopNotifications file(options);
    file.Flush();
  }
  EXPECT_TRUE(engine::Log::Contains("missed notification 1 (due 2027-01-15 08:20:00 UTC): title 1"));
  EXPECT_TRUE(engine::Log::Contains("missed notification 2"));
  engine::Log::Clear();
  { platform::DesktopNotifications again(options); }
  // The clock has not moved since the last start, so silence here means the reported entries were
  // taken out of the file.
  EXPECT_FALSE(engine::Log::Contains("missed notification"));

  // An unreadable file costs a warning, not the start.
  std::ofstream(bin.dir / "notifications.json") << "{not json";
  engine::Log::Clear();
  { platform::DesktopNotifications broken(options); }
  EXPECT_TRUE(engine::Log::Contains("is unreadable"));
}

}  // namespace
