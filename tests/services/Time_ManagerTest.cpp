/*
 * Checks how Time_Manager learns the server's time from the Date header of an HTTP answer, with a
 * real HTTP server on loopback and a device clock under the test's control. The parsing, zone and
 * plausibility tests call Time_Manager directly; the fixture's tests send a request, run engine
 * frames until it has ended, and then compare the manager's state and times. What the server
 * answers is set by the test and read on the server's thread, so both sides share it under a
 * mutex. The answer has to be set before the frame or the read that sends the request.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "data/Game_Local_Save_Data.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/WebRequests.h"
#include "services/Time_Manager.h"
#include "tests/support/LoopbackServer.h"

using namespace std::chrono;
using DateTime = Time_Manager::DateTime;
using TimeSpan = Time_Manager::TimeSpan;

namespace {

// Counts days from 1970-01-01 through sys_days and adds the time of day, so no time zone enters:
// Utc(1970, 1, 2, 0, 0, 0) is 86400 seconds after the epoch.
DateTime Utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return DateTime{duration_cast<DateTime::duration>(sys_days{year{y} / month{mo} / day{d}}.time_since_epoch() +
                                                    hours{h} + minutes{mi} + seconds{s})};
}

// "Tue, 03 Jun 2025 10:20:30 GMT".
std::string HttpDate(DateTime t) {
  std::time_t seconds = system_clock::to_time_t(t);
  std::tm utc{};
  // The server's thread calls this too, from the /ahead handler, so the result goes into a local
  // tm and not into the static one that gmtime shares between threads.
  gmtime_r(&seconds, &utc);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return buffer;
}

// Bound to a loopback port without listening: every connection is refused.
class RefusingPort {
 public:
  // The socket stays open for the object's life, which keeps the port from going to a listener
  // that would accept the connection. The object must therefore outlive the requests sent to its
  // Url.
  RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The braces leave the port at zero, which asks bind for any free one; getsockname then writes
    // the chosen port back into the same struct.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~RefusingPort() { ::close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The device clock stands still at kDevice (moved only by OffsetDevice), so
// differences to the server's clock are exact.
const DateTime kDevice = Utc(2025, 6, 3, 10, 20, 30);

// Every test gets its own engine, web client and server. The handlers capture the fixture, so the
// server's thread must have ended before the members go, which TearDown sees to.
class Time_ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reads start downloads only while a network is reported, so the fixture reports one whatever
    // the machine has.
    engine::Device::OverrideReachability(engine::NetworkReachability::ViaLocalAreaNetwork);
    engine.GetClocks().SetDeviceSource([] { return kDevice; });
    server.Get("/ahead", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_header("Date", HttpDate(kDevice + hours{2}));
      res.set_content("ignored", "text/plain");
    });
    server.Get("/date", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      std::lock_guard lock(mutex);
      // An empty dateHeader sends no Date header at all, which is how a test asks for an answer
      // without a date.
      if (!dateHeader.empty()) res.set_header("Date", dateHeader);
      res.status = status;
    });
    server.set_keep_alive_max_count(1);  // no idle connection holds up stop()
    port = ServeOnLoopback(server, serverThread);
    ASSERT_GT(port, 0);
    engine::Log::Clear();
  }
  void TearDown() override {
    // The thread is inside the server's listen loop until stop() ends it, so a join placed first
    // would wait for ever.
    server.stop();
    serverThread.join();
    // The override is static and would otherwise carry over into later tests.
    engine::Device::OverrideReachability(std::nullopt);
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // Header and status change under one lock, so a request gets either the old pair or the new one,
  // never a mixture.
  void Serve(std::string header, int answerStatus = 200) {
    std::lock_guard lock(mutex);
    dateHeader = std::move(header);
    status = answerStatus;
  }

  // The address is set before any frame runs, because Start reads it in the first frame to send
  // its request.
  Time_Manager* Make(const std::string& address) {
    auto* manager = engine.GetScene().CreateObject("Time")->AddComponent<Time_Manager>();
    manager->url = address;
    return manager;
  }

  // Frames until the running download has ended, waiting on the real I/O
  // between frames.
  void AwaitDownload(Time_Manager* manager) {
    // The limit of 1000 frames turns a download that never ends into the failure below.
    for (int i = 0; i < 1000 && manager->time_routine_; ++i) {
      client.WaitForResults(seconds(20));
      engine.Frame();
    }
    // A fatal assertion returns from this helper only; the calling test goes on, with the failure
    // recorded.
    ASSERT_FALSE(manager->time_routine_);
  }

  // The first frame runs Start, which sends the first request.
  Time_Manager* StartedAndAnswered(const std::string& address) {
    auto* manager = Make(address);
    engine.Frame();
    // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_TRUE(manager->time_routine_);
    AwaitDownload(manager);
    return manager;
  }

  engine::Engine engine;
  // Built on the engine, so it must be declared after it; members are destroyed in reverse order
  // and the client goes first.
  engine::WebRequests client{engine};
  httplib::Server server;
  std::thread serverThread;
  int port = 0;
  // Raised on the server's thread and read by the test, hence atomic.
  std::atomic<int> hits{0};
  // Guards dateHeader and status.
  std::mutex mutex;
  std::string dateHeader;
  int status = 200;
};

// Weekday and letter case do not matter, and two-digit years fall on both sides of 2000: 25 is
// 2025, 94 is 1994. The asctime form carries no zone, yet the first form without GMT is refused.
// 29 February passes for 2024 and fails for 2025, which is no leap year.
TEST(Time_ManagerParse, ReadsTheThreeHttpDateFormsAndNothingElse) {
  const auto expected = Utc(2025, 6, 3, 10, 20, 30);
  const std::pair<const char*, std::optional<DateTime>> cases[] = {
      {"Tue, 03 Jun 2025 10:20:30 GMT", expected},
      {"tue, 03 jun 2025 10:20:30 gmt", expected},
      {"Tuesday, 03-Jun-25 10:20:30 GMT", expected},
      {"Tue Jun  3 10:20:30 2025", expected},
      {"03 Jun 2025 10:20:30 GMT", expected},
      {"Thu, 29 Feb 2024 23:59:59 GMT", Utc(2024, 2, 29, 23, 59, 59)},
      {"Thu, 01 Jan 1970 00:00:00 GMT", DateTime{}},
      {"Sunday, 06-Nov-94 08:49:37 GMT", Utc(1994, 11, 6, 8, 49, 37)},
      {"", std::nullopt},
      {"yesterday", std::nullopt},
      {"Tue, 03 Jun 2025 10:20:30 GMT trailing", std::nullopt},
      {"Tue, 03 Jun 2025 10:20:30 PST", std::nullopt},
      {"Tue, 03 Jun 2025 10:20:30", std::nullopt},
      {"Fri, 29 Feb 2025 10:20:30 GMT", std::nullopt},
      {"Tue, 03 Jun 2025 24:00:00 GMT", std::nullopt},
      {"Tue, 03 Jun 2025 10:60:00 GMT", std::nullopt},
      {"Tue, 03 Jun 2025 10:20 GMT", std::nullopt},
      {"Tue, 03 Jux 2025 10:20:30 GMT", std::nullopt},
      {"Tue, 3x Jun 2025 10:20:30 GMT", std::nullopt},
      {"Tue, 03 Jun 202 10:20:30 GMT", std::nullopt},
      // Digit runs longer than any number the parser holds.
      {"Tue, 03 Jun 99999999999 10:20:30 GMT", std::nullopt},
      {"Tue, 99999999999 Jun 2025 10:20:30 GMT", std::nullopt},
      {"Tuesday, 03-Jun-99999999999 10:20:30 GMT", std::nullopt},
      {"Tue Jun  3 10:20:30 99999999999", std::nullopt},
  };
  for (const auto& [text, time] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Time_Manager::ParseHttpDate(text), time);
  }
}

TEST(Time_ManagerParse, TheHeaderIsCutAfterTheFirstGmt) {
  const auto expected = Utc(2025, 6, 3, 10, 20, 30);
  EXPECT_EQ(Time_Manager::ServerTimeFromHeader("Tue, 03 Jun 2025 10:20:30 GMT+09:00 (KST)"), expected);
  EXPECT_EQ(Time_Manager::ServerTimeFromHeader("Tue, 03 Jun 2025 10:20:30 GMTGMT"), expected);
  EXPECT_EQ(Time_Manager::ServerTimeFromHeader("Tue, 03 Jun 2025 10:20:30 GMT"), expected);
  // Cutting after the first GMT leaves only "GMT" here, with no date to read.
  EXPECT_EQ(Time_Manager::ServerTimeFromHeader("GMT Tue, 03 Jun 2025 10:20:30"), std::nullopt);
}

TEST(Time_ManagerZone, SpanTimeCountsTheLocalWallClockFromNineteenSeventy) {
  engine::Engine engine;
  // With an offset of 9 the instant is 24 - 9 = 15 hours after the epoch, and the wall clock shows
  // 15 + 9 = 24 hours, one day. With -5 it is 29 hours, and 29 - 5 is again 24.
  for (int offsetHours : {0, 9, -5}) {
    SCOPED_TRACE(offsetHours);
    Time_Manager::SetZoneOffsetSource([offsetHours](DateTime) { return hours{offsetHours}; });
    // 1970-01-02 00:00:00 on the device's wall clock.
    const DateTime instant = DateTime{} + days{1} - hours{offsetHours};
    engine.GetClocks().SetDeviceSource([instant] { return instant; });
    engine::Device::OverrideReachability(engine::NetworkReachability::NotReachable);
    auto* manager = engine.GetScene().CreateObject("Time")->AddComponent<Time_Manager>();
    EXPECT_EQ(manager->GetSpanTime(), days{1});
    EXPECT_EQ(Time_Manager::LocalClock(instant), DateTime{} + days{1});
  }
  // The zone source is static as well; left in place, the last round's -5 hours would reach later
  // tests.
  Time_Manager::SetZoneOffsetSource(nullptr);
  engine::Device::OverrideReachability(std::nullopt);
}

TEST_F(Time_ManagerTest, ServerTwoHoursAheadStaysAheadForTheRun) {
  auto* manager = Make(Url("/ahead"));
  engine.Frame();
  ASSERT_TRUE(manager->time_routine_);
  EXPECT_FALSE(Time_Manager::IsReady());
  // Until an answer is in, the real time falls back to the device's local time.
  EXPECT_EQ(manager->GetRealTime(), manager->GetLocalTime());

  AwaitDownload(manager);
  ASSERT_TRUE(Time_Manager::IsReady());
  EXPECT_EQ(manager->server_time_, kDevice + hours{2});
  EXPECT_EQ(manager->now_server_date_time_, kDevice + hours{2});
  EXPECT_EQ(manager->time_gap_, hours{2});
  EXPECT_EQ(manager->GetRealTime(), kDevice + hours{2});
  EXPECT_EQ(Game_Local_Save_Data::RealTime(), kDevice + hours{2});

  // The difference was measured once; moving the device clock forward moves
  // the server time with it, moving it back does not take the time back.
  engine.GetClocks().OffsetDevice(86400);
  EXPECT_EQ(manager->GetRealTime() - manager->GetLocalTime(), hours{2});
  EXPECT_EQ(manager->GetRealTime(), kDevice + hours{2} + days{1});
  // The gap added to the set-back device clock would give an earlier time than the one just read,
  // so the manager has to hold the latest time it gave out.
  engine.GetClocks().OffsetDevice(-2 * 86400);
  EXPECT_EQ(manager->GetRealTime(), kDevice + hours{2} + days{1}) << "the clock went back: the time stays";
  engine.GetClocks().OffsetDevice(60);
  EXPECT_EQ(manager->GetRealTime(), kDevice + hours{2} + days{1} + std::chrono::seconds{60})
      << "and goes on from there";

  // Ready: no further downloads.
  for (int i = 0; i < 10; ++i) {
    manager->GetRealTime();
    engine.Frame();
  }
  EXPECT_FALSE(manager->time_routine_);
  // The one request is the one Start sent.
  EXPECT_EQ(hits.load(), 1);
}

// An answer is refused only when it is more than kMostAhead past both the device clock and the
// last good answer; exactly thirty days still passes, and being behind is no obstacle. With the
// last good answer at day 360, day 365 is 5 days ahead and passes; with it at day 100 the answer
// is 265 days ahead and fails.
TEST(Time_ManagerPlausible, AnAnswerFarAheadOfTheDeviceAndTheLastGoodOneIsRefused) {
  using Time = Time_Manager::DateTime;
  const Time device = Time_Manager::UnixEpoch + std::chrono::seconds(1'750'000'000);
  struct Case {
    const char* name;
    Time answer;
    std::optional<Time> last_good;
    bool plausible;
  } cases[] = {
      {"the device's own time", device, std::nullopt, true},
      {"two hours ahead", device + hours{2}, std::nullopt, true},
      {"years behind", device - days{3000}, std::nullopt, true},
      {"thirty days ahead", device + Time_Manager::kMostAhead, std::nullopt, true},
      {"a second past thirty days", device + Time_Manager::kMostAhead + std::chrono::seconds{1}, std::nullopt, false},
      {"the year 2200", Time_Manager::UnixEpoch + std::chrono::seconds(7'258'118'400), std::nullopt, false},
      // The device clock fell behind (a flat battery), the last good answer did not.
      {"a year ahead of a device behind", device + days{365}, device + days{360}, true},
      {"far ahead of both", device + days{365}, device + days{100}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Time_Manager::Plausible(c.answer, device, c.last_good), c.plausible);
  }
}

// What really passed since the answer bounds the real time: a device clock
// moved forward moves GetRealTime, never BestKnownTime.
TEST_F(Time_ManagerTest, TheBestKnownTimeIsTheAnswerPlusTheTimeReallyPassed) {
  auto* manager = StartedAndAnswered(Url("/ahead"));
  ASSERT_TRUE(Time_Manager::IsReady());
  // BestKnownTime is dereferenced unchecked, so the readiness assertion has to come first.
  const auto answer = *manager->BestKnownTime();
  engine.GetClocks().OffsetDevice(2 * 86400);
  EXPECT_EQ(*manager->BestKnownTime(), answer);
  EXPECT_GT(manager->GetRealTime(), answer + days{1});
  // PassTime lets time really pass, while OffsetDevice only resets what the device clock shows;
  // the 600 seconds therefore count here and the two days did not.
  engine.GetClocks().PassTime(600);
  EXPECT_EQ(*manager->BestKnownTime(), answer + std::chrono::seconds{600});
}

TEST_F(Time_ManagerTest, ARefusingSourceIsTriedFiveTimesAndThenLeftAlone) {
  RefusingPort refusing;
  auto* manager = StartedAndAnswered(refusing.Url());
  // Starts at one for the request Start already sent, so the reads below may add four.
  int downloads = 1;
  EXPECT_EQ(manager->fail_count_, 1);
  // Fifty rounds go far past the limit of five, so a sixth attempt would show in the count.
  for (int i = 0; i < 50; ++i) {
    manager->GetRealTime();
    if (manager->time_routine_) {
      ++downloads;
      AwaitDownload(manager);
    }
    engine.Frame();
  }
  EXPECT_EQ(downloads, 5);
  EXPECT_EQ(manager->fail_count_, 5);
  EXPECT_FALSE(Time_Manager::IsReady());
  EXPECT_EQ(client.Pending(), 0u);
  EXPECT_EQ(manager->GetRealTime(), manager->GetLocalTime());
}

TEST_F(Time_ManagerTest, AnswersWithoutAUsableDateCountAsFailures) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "time source answer has no date header"},
      {"tomorrow at noon", "time source date header unreadable: tomorrow at noon"},
      // Any date the clock can hold parses; one centuries ahead is believed by nobody.
      {"Sat, 01 Jan 2200 00:00:00 GMT", "time source date Sat, 01 Jan 2200 00:00:00 GMT is not plausible"},
  };
  for (const auto& [header, warning] : cases) {
    SCOPED_TRACE(warning);
    Serve(header);
    auto* manager = StartedAndAnswered(Url("/date"));
    EXPECT_FALSE(Time_Manager::IsReady());
    EXPECT_EQ(manager->fail_count_, 1);
    EXPECT_EQ(manager->time_gap_, TimeSpan{});
    // The log is not cleared between rounds; the check holds because each case has a warning text
    // of its own.
    EXPECT_TRUE(engine::Log::Contains(warning));
    // Still under the limit: the next read asks again.
    manager->GetRealTime();
    EXPECT_TRUE(manager->time_routine_);
    AwaitDownload(manager);
    EXPECT_EQ(manager->fail_count_, 2);
    // Each round needs a new manager whose fail_count_ starts from zero, so the old one is
    // destroyed and a frame run before the next is made.
    engine.GetScene().Destroy(&manager->gameObject());
    engine.Frame();
  }
}

TEST_F(Time_ManagerTest, AnErrorStatusChangesNothingAndTheNextReadTriesAgain) {
  Serve(HttpDate(kDevice + hours{2}), 503);
  auto* manager = StartedAndAnswered(Url("/date"));
  EXPECT_FALSE(Time_Manager::IsReady());
  // Unlike a refused connection or a missing date, an error status uses up none of the five
  // attempts, and its valid Date header is ignored.
  EXPECT_EQ(manager->fail_count_, 0);

  // The next read sends a request at once, so the source must be mended first.
  Serve(HttpDate(kDevice - minutes{30}));
  // This read sends the second request but returns before its answer, so it still gives the
  // device's time.
  EXPECT_EQ(manager->GetRealTime(), kDevice);
  ASSERT_TRUE(manager->time_routine_);
  AwaitDownload(manager);
  EXPECT_TRUE(Time_Manager::IsReady());
  // A server behind the device gives a negative gap: 09:50:30 less 10:20:30.
  EXPECT_EQ(manager->time_gap_, -minutes{30});
  EXPECT_EQ(hits.load(), 2);
}

TEST_F(Time_ManagerTest, TextAfterGmtIsCutBeforeParsing) {
  Serve("Tue, 03 Jun 2025 12:20:30 GMT+0900 (server zone)");
  auto* manager = StartedAndAnswered(Url("/date"));
  ASSERT_TRUE(Time_Manager::IsReady());
  EXPECT_EQ(manager->server_time_, kDevice + hours{2});
}

TEST_F(Time_ManagerTest, WithoutNetworkNoDownloadIsStartedByReading) {
  Serve("");
  auto* manager = StartedAndAnswered(Url("/date"));
  // One failure is below the limit and the manager is not ready, so only the missing network can
  // hold back the reads that follow.
  ASSERT_EQ(manager->fail_count_, 1);
  engine::Device::OverrideReachability(engine::NetworkReachability::NotReachable);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(manager->GetRealTime(), kDevice);
    EXPECT_FALSE(manager->time_routine_);
    engine.Frame();
  }
  EXPECT_EQ(hits.load(), 1);
}

TEST_F(Time_ManagerTest, TimeTestOnlyStoresTheUncutHeader) {
  Serve("");
  auto* manager = StartedAndAnswered(Url("/date"));
  ASSERT_EQ(manager->fail_count_, 1);
  engine::Device::OverrideReachability(engine::NetworkReachability::NotReachable);
  // Waits on the client's pending requests, not on time_routine_ as AwaitDownload does.
  auto runTest = [&] {
    manager->TimeTest();
    for (int i = 0; i < 1000 && client.Pending() > 0; ++i) {
      client.WaitForResults(seconds(20));
      engine.Frame();
    }
    ASSERT_EQ(client.Pending(), 0u);
  };

  Serve("Tue, 03 Jun 2025 12:20:30 GMT");
  runTest();
  // The parsed time is stored, but readiness, gap and failure count stay as the failed first
  // download left them.
  EXPECT_EQ(manager->server_time_, kDevice + hours{2});
  EXPECT_FALSE(Time_Manager::IsReady());
  EXPECT_EQ(manager->time_gap_, TimeSpan{});
  EXPECT_EQ(manager->fail_count_, 1);

  Serve("Tue, 03 Jun 2025 13:20:30 GMT (server zone)");
  runTest();
  // TimeTest parses the header whole, so the text after GMT makes it unreadable and the 12:20:30
  // from the run before stays.
  EXPECT_EQ(manager->server_time_, kDevice + hours{2});
  // One request from Start and one from each runTest; the missing network does not hold TimeTest
  // back.
  EXPECT_EQ(hits.load(), 3);
}

}  // namespace
