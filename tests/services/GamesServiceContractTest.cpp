// The game's games-service client against both services it speaks to: the
// service library in this process and a real zorvik-server on loopback.
// Faults come from real peers: a killed server, one that never answers, one
// that answers garbage.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "app/EmbeddedServiceTransport.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/WebRequests.h"
#include "platform/ServiceClient.h"
#include "platform/WebServiceTransport.h"
#include "tests/io/TempDir.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/Upstream.h"

namespace {

using platform::CloudCommit;
using platform::CloudSave;
using platform::ServiceClient;

enum class Kind { Embedded, Remote };

class GamesServiceContractTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    web_ = std::make_unique<engine::WebRequests>(engine_);
    if (GetParam() == Kind::Remote) {
      server_ = std::make_unique<ServerProcess>((dir_ / "server.db").string(), (dir_ / "server.log").string());
      ASSERT_TRUE(server_->Ready()) << "zorvik-server did not start; see " << (dir_ / "server.log");
    }
  }
  void TearDown() override {
    clients_.clear();
    embedded_ = nullptr;
    web_.reset();  // its kept-alive connections would hold the server's stop
    server_.reset();
    engine::Log::SetEcho(true);
  }

  // A client of the service under test with its own device credential file.
  ServiceClient* Client(const std::string& install) {
    std::unique_ptr<platform::ServiceTransport> transport;
    if (GetParam() == Kind::Embedded) {
      auto embedded = std::make_unique<EmbeddedServiceTransport>(engine_, "sqlite:" + (dir_ / "service.db").string());
      embedded_ = embedded.get();
      transport = std::move(embedded);
    } else {
      transport = std::make_unique<platform::WebServiceTransport>(server_->Url(), 10);
    }
    clients_.push_back(std::make_unique<ServiceClient>(std::move(transport), dir_ / (install + ".credential")));
    return clients_.back().get();
  }

  // Runs frames until `done` is true, waiting on the real I/O in between.
  void Await(const bool& done) {
    for (int i = 0; i < 6000 && !done; ++i) {
      if (!web_->WaitForResults(std::chrono::milliseconds(5)) && embedded_)
        embedded_->WaitForResults(std::chrono::milliseconds(5));
      engine_.Frame();
    }
    ASSERT_TRUE(done) << "no answer came";
  }

  bool SignIn(ServiceClient* client, std::string* error = nullptr) {
    bool done = false, ok = false;
    client->SignInDevice([&](bool o, const std::string& e) {
      ok = o;
      if (error) *error = e;
      done = true;
    });
    Await(done);
    return ok;
  }
  bool SignInEmail(ServiceClient* client, const std::string& email, const std::string& password) {
    bool done = false, ok = false;
    client->SignInEmail(email, password, [&](bool o, const std::string&) { ok = o, done = true; });
    Await(done);
    return ok;
  }
  CloudSave Read(ServiceClient* client, const std::string& name) {
    bool done = false;
    CloudSave out;
    client->ReadSave(name, [&](const CloudSave& s) { out = s, done = true; });
    Await(done);
    return out;
  }
  CloudCommit Commit(ServiceClient* client, const std::string& name, const std::string& data, int64_t played) {
    bool done = false;
    CloudCommit out;
    client->CommitSave(name, data, played, "Saved game at now", [&](const CloudCommit& c) { out = c, done = true; });
    Await(done);
    return out;
  }

  TempDir dir_;
  engine::Engine engine_;
  std::unique_ptr<engine::WebRequests> web_;
  std::unique_ptr<ServerProcess> server_;
  EmbeddedServiceTransport* embedded_ = nullptr;
  std::vector<std::unique_ptr<ServiceClient>> clients_;
};

TEST_P(GamesServiceContractTest, ADeviceSignsInToTheSameAccountEachTimeWithAPrivateCredential) {
  ServiceClient* first = Client("a");
  ASSERT_TRUE(SignIn(first));
  const platform::GamesAccount account = first->Account();
  EXPECT_FALSE(account.id.empty());
  EXPECT_FALSE(account.name.empty());
  EXPECT_EQ(account.email, "");
  EXPECT_EQ(first->Kind(), GetParam() == Kind::Embedded ? "embedded" : "remote");

  struct stat info {};
  ASSERT_EQ(::stat((dir_ / "a.credential").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "only its owner may read the device secret";

  ServiceClient* again = Client("a");
  ASSERT_TRUE(SignIn(again));
  EXPECT_EQ(again->Account().id, account.id);
  ServiceClient* other = Client("b");
  ASSERT_TRUE(SignIn(other));
  EXPECT_NE(other->Account().id, account.id) << "another install is another account";

  // A credential whose secret does not match is refused, not taken over.
  const std::string text = ReadFile(dir_ / "a.credential");
  const auto secret_at = text.find("\"secret\":\"") + 10;
  std::string forged = text;
  forged[secret_at] = forged[secret_at] == '0' ? '1' : '0';
  WriteFile(dir_ / "c.credential", forged);
  std::string error;
  EXPECT_FALSE(SignIn(Client("c"), &error));
  EXPECT_NE(error.find("401"), std::string::npos) << error;
}

TEST_P(GamesServiceContractTest, SavedGamesKeepTheLongestPlayedVersion) {
  ServiceClient* client = Client("a");
  ASSERT_TRUE(SignIn(client));

  CloudSave fresh = Read(client, "zorvik_info_data");
  EXPECT_TRUE(fresh.ok) << fresh.error;
  EXPECT_FALSE(fresh.exists);
  EXPECT_EQ(fresh.data, "");

  struct Step {
    const char* data;
    int64_t played;
    bool ok;
    const char* stored;  // what a read gives afterwards
  } steps[] = {
      {R"({"gold_":100})", 60'000, true, R"({"gold_":100})"},
      {R"({"gold_":300})", 120'000, true, R"({"gold_":300})"},
      {R"({"gold_":5})", 90'000, false, R"({"gold_":300})"},  // shorter played: refused, kept
      {R"({"gold_":301})", 120'000, true, R"({"gold_":301})"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.data);
    const CloudCommit commit = Commit(client, "zorvik_info_data", step.data, step.played);
    EXPECT_EQ(commit.ok, step.ok) << commit.error;
    EXPECT_EQ(commit.conflict, !step.ok);
    const CloudSave read = Read(client, "zorvik_info_data");
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(read.data, step.stored);
  }
  // The two saved games are apart; an empty one that exists reads as empty and ok.
  EXPECT_TRUE(Commit(client, "zorvik_modules_data", "", 1).ok);
  const CloudSave empty = Read(client, "zorvik_modules_data");
  EXPECT_TRUE(empty.ok);
  EXPECT_TRUE(empty.exists);
  EXPECT_EQ(empty.data, "");
  EXPECT_EQ(empty.description, "Saved game at now");

  // Another account sees none of it.
  ServiceClient* other = Client("b");
  ASSERT_TRUE(SignIn(other));
  EXPECT_FALSE(Read(other, "zorvik_info_data").exists);
}

TEST_P(GamesServiceContractTest, AnEmailLinkBringsASecondInstallToTheAccountForGood) {
  ServiceClient* first = Client("a");
  ASSERT_TRUE(SignIn(first));
  bool done = false, linked = false;
  first->LinkEmail("player@example.org", "correct horse battery",
                   [&](bool ok, const std::string&) { linked = ok, done = true; });
  Await(done);
  ASSERT_TRUE(linked);
  EXPECT_EQ(first->Account().email, "player@example.org");
  ASSERT_TRUE(Commit(first, "zorvik_info_data", R"({"gold_":42})", 1000).ok);

  // The second install has its own device account until it signs in by e-mail.
  ServiceClient* second = Client("b");
  ASSERT_TRUE(SignIn(second));
  const std::string own = second->Account().id;
  EXPECT_FALSE(SignInEmail(Client("b"), "player@example.org", "wrong password!"));
  ServiceClient* by_email = Client("b");
  ASSERT_TRUE(SignInEmail(by_email, "player@example.org", "correct horse battery"));
  EXPECT_EQ(by_email->Account().id, first->Account().id);
  EXPECT_NE(by_email->Account().id, own);
  EXPECT_EQ(Read(by_email, "zorvik_info_data").data, R"({"gold_":42})");

  // Its next start signs in by device, to the linked account.
  ServiceClient* restarted = Client("b");
  ASSERT_TRUE(SignIn(restarted));
  EXPECT_EQ(restarted->Account().id, first->Account().id);
}

TEST_P(GamesServiceContractTest, SigningOutEndsTheSession) {
  ServiceClient* client = Client("a");
  ASSERT_TRUE(SignIn(client));
  client->SignOut();
  EXPECT_FALSE(client->IsSignedIn());
  EXPECT_EQ(client->Account().id, "");
  const CloudSave read = Read(client, "zorvik_info_data");
  EXPECT_FALSE(read.ok);
  EXPECT_FALSE(Commit(client, "zorvik_info_data", "{}", 1).ok);
  ASSERT_TRUE(SignIn(client)) << "and a new sign-in starts another";
}

TEST_P(GamesServiceContractTest, ADamagedCredentialStartsANewDeviceAndAnUnwritableOneRefusesTheSignIn) {
  ServiceClient* first = Client("a");
  ASSERT_TRUE(SignIn(first));
  const std::string account = first->Account().id;
  WriteFile(dir_ / "a.credential", "{\"device_id\": 7");
  ServiceClient* damaged = Client("a");
  ASSERT_TRUE(SignIn(damaged));
  EXPECT_NE(damaged->Account().id, account);
  EXPECT_TRUE(engine::Log::Contains("is not readable; this install signs in as a new device"));

  // Where no credential can be kept, no account is made that could never be reached again.
  WriteFile(dir_ / "file", "");
  clients_.push_back(std::make_unique<ServiceClient>(
      std::make_unique<platform::WebServiceTransport>("http://127.0.0.1:1", 1), dir_ / "file" / "credential"));
  std::string error;
  EXPECT_FALSE(SignIn(clients_.back().get(), &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Both, GamesServiceContractTest, ::testing::Values(Kind::Embedded, Kind::Remote),
                         [](const auto& info) { return info.param == Kind::Embedded ? "Embedded" : "Remote"; });

// Faults of a remote service: each ends a request as a failure within the
// timeout, and the client stays usable.
class RemoteFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEcho(false); }
  void TearDown() override { engine::Log::SetEcho(true); }

  void Await(const bool& done) {
    for (int i = 0; i < 6000 && !done; ++i) {
      web_->WaitForResults(std::chrono::milliseconds(5));
      engine_.Frame();
    }
    ASSERT_TRUE(done) << "no answer came";
  }

  TempDir dir_;
  engine::Engine engine_;
  std::unique_ptr<engine::WebRequests> web_ = std::make_unique<engine::WebRequests>(engine_);
};

TEST_F(RemoteFaultsTest, DownSilentOrGarbledServersFailTheRequestAndNothingHangs) {
  // One that answers garbage, one that never answers before the timeout.
  httplib::Server garbage;
  garbage.Post(".*", [](const httplib::Request&, httplib::Response& r) { r.set_content("<html>oops", "text/html"); });
  garbage.Get(".*", [](const httplib::Request&, httplib::Response& r) { r.set_content("{\"data\":7}", "text/json"); });
  std::thread garbage_thread;
  const int garbage_port = ServeOnLoopback(garbage, garbage_thread);
  ASSERT_GT(garbage_port, 0);

  // One whose sign-in answers well and whose account answer is nonsense.
  httplib::Server half;
  half.Post(".*", [](const httplib::Request&, httplib::Response& r) {
    r.set_content(R"({"token":"tok-0123456789abcdef","account_id":"x"})", "application/json");
  });
  half.Get(".*",
           [](const httplib::Request&, httplib::Response& r) { r.set_content(R"({"id":5})", "application/json"); });
  std::thread half_thread;
  const int half_port = ServeOnLoopback(half, half_thread);
  ASSERT_GT(half_port, 0);

  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  httplib::Server silent;
  silent.Post(".*", [&](const httplib::Request&, httplib::Response&) {
    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return release; });
  });
  std::thread silent_thread;
  const int silent_port = ServeOnLoopback(silent, silent_thread);
  ASSERT_GT(silent_port, 0);

  // A port where a server ran and was killed.
  std::string killed_url;
  {
    ServerProcess server((dir_ / "k.db").string(), (dir_ / "k.log").string());
    ASSERT_TRUE(server.Ready());
    killed_url = server.Url();
    server.Kill();
  }

  struct Case {
    std::string name;
    std::string url;
  } cases[] = {
      {"garbage", "http://127.0.0.1:" + std::to_string(garbage_port)},
      {"half", "http://127.0.0.1:" + std::to_string(half_port)},
      {"silent", "http://127.0.0.1:" + std::to_string(silent_port)},
      {"killed", killed_url},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ServiceClient client(std::make_unique<platform::WebServiceTransport>(c.url, 0.5),
                                   dir_ / (c.name + ".credential"));
    bool done = false, ok = true;
    client.SignInDevice([&](bool o, const std::string&) { ok = o, done = true; });
    Await(done);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(client.IsSignedIn());
    bool read_done = false;
    client.ReadSave("zorvik_info_data", [&](const CloudSave& s) {
      EXPECT_FALSE(s.ok);
      read_done = true;
    });
    Await(read_done);
  }
  web_.reset();  // its kept-alive connections would hold the servers' stop
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  released.notify_all();
  silent.stop();
  garbage.stop();
  half.stop();
  silent_thread.join();
  garbage_thread.join();
  half_thread.join();
}

// A commit whose answer is lost on the way back (a proxy that forwards it to
// a real server and then keeps quiet) fails for the game, yet is kept; the
// save tried again goes through, and a read gives it back.
TEST_F(RemoteFaultsTest, ACommitWhoseAnswerIsLostIsKeptAndTryingAgainIsHarmless) {
  ServerProcess server((dir_ / "s.db").string(), (dir_ / "s.log").string());
  ASSERT_TRUE(server.Ready());
  const Upstream upstream = Upstream::Of(server.Url());

  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  bool drop_next_put = true;
  httplib::Server proxy;
  auto forward = [&](const httplib::Request& req, httplib::Response& res) {
    httplib::Result answer = upstream.Forward(req);
    std::unique_lock lock(mutex);
    if (answer && req.method == "PUT" && std::exchange(drop_next_put, false)) {
      released.wait(lock, [&] { return release; });  // the client gives up first
      return;
    }
    Upstream::PassBack(answer, res);
  };
  proxy.Get(".*", forward);
  proxy.Put(".*", forward);
  proxy.Post(".*", forward);
  std::thread proxy_thread;
  const int proxy_port = ServeOnLoopback(proxy, proxy_thread);
  ASSERT_GT(proxy_port, 0);

  {
    platform::ServiceClient client(
        std::make_unique<platform::WebServiceTransport>("http://127.0.0.1:" + std::to_string(proxy_port), 1),
        dir_ / "p.credential");
    bool done = false, ok = false;
    client.SignInDevice([&](bool o, const std::string&) { ok = o, done = true; });
    Await(done);
    ASSERT_TRUE(ok);

    for (bool expect_ok : {false, true}) {
      SCOPED_TRACE(expect_ok ? "tried again" : "answer lost");
      done = false;
      CloudCommit commit;
      client.CommitSave("zorvik_info_data", R"({"gold_":9})", 5000, "Saved game at now",
                        [&](const CloudCommit& c) { commit = c, done = true; });
      Await(done);
      EXPECT_EQ(commit.ok, expect_ok) << commit.error;
      EXPECT_FALSE(commit.conflict);
    }
    done = false;
    CloudSave read;
    client.ReadSave("zorvik_info_data", [&](const CloudSave& r) { read = r, done = true; });
    Await(done);
    EXPECT_EQ(read.data, R"({"gold_":9})");
    EXPECT_EQ(read.played_time_ms, 5000);
  }
  web_.reset();
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  released.notify_all();
  proxy.stop();
  proxy_thread.join();
}

// The embedded service in a headless run: every answer arrives on the frame
// after its request, however slow the machine, so a run with a seed replays
// exactly; storage that cannot be opened answers as no answer, every time.
TEST(EmbeddedServiceTest, HeadlessAnswersComeOnTheNextFrameAndAnUnopenableStoreFailsEachRequest) {
  engine::Log::SetEcho(false);
  TempDir dir;
  engine::Engine engine;
  struct Case {
    std::string db;
    int status;
  } cases[] = {
      {"sqlite:" + (dir / "service.db").string(), 200},
      {"sqlite:" + (dir / "missing" / "dir" / "service.db").string(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.db);
    EmbeddedServiceTransport transport(engine, c.db, true);
    for (int round = 0; round < 3; ++round) {
      std::vector<int> statuses;
      transport.Send({"GET", "/v1/health", "", ""}, [&](platform::ServiceAnswer a) { statuses.push_back(a.status); });
      transport.Send({"GET", "/v1/health", "", ""}, [&](platform::ServiceAnswer a) { statuses.push_back(a.status); });
      EXPECT_TRUE(statuses.empty()) << "never inside Send";
      engine.Frame();
      EXPECT_EQ(statuses, (std::vector<int>{c.status, c.status}));
      EXPECT_EQ(transport.Pending(), 0u);
    }
  }
  engine::Log::SetEcho(true);
}

}  // namespace
