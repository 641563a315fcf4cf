// zorvik-server killed with SIGKILL while players commit: every commit it
// answered as done is there after a restart, on each storage back end.
#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "tests/support/ServerProcess.h"
#include "tests/support/StorageBackends.h"

using nlohmann::json;

namespace {

// Each round starts a server on the same storage, compares every writer's save with what that
// writer was told, lets four writers commit in parallel, and kills the process once a drawn number
// of answers is in. Tokens and the two counters per writer outlive the rounds, carrying the
// expectation from one kill to the next check. A writer changes only its own slots, and the main
// thread reads them after the join.
template <class Backend>
class KillTest : public FreshStorageTest<Backend> {
 protected:
  KillTest() : FreshStorageTest<Backend>("zorvik-kill") {}
};
TYPED_TEST_SUITE(KillTest, Backends, BackendNames);

// The text is derived from the played time, so a save that mixes two commits shows: time 7 must
// come with "progress after 7 ms".
std::string DataFor(std::int64_t played) { return "progress after " + std::to_string(played) + " ms"; }

TYPED_TEST(KillTest, EveryAnsweredCommitSurvivesASigkill) {
  constexpr int kWriters = 4, kRounds = 4;
  std::mt19937 random(1931);  // the kill moments differ from round to round, the same from run to run
  const std::string log = (this->dir_ / "server.log").string();

  std::vector<std::string> tokens(kWriters);
  // sent goes up before a PUT and acked follows after its 200, so they differ by at most one.
  // Killed with acked 41 and sent 42, a writer may find either save.
  std::vector<std::int64_t> acked(kWriters, 0), sent(kWriters, 0);

  for (int round = 0; round < kRounds; ++round) {
    auto server = std::make_unique<ServerProcess>();
    std::string error;
    ASSERT_TRUE(server->Start(this->url_, log, {}, &error)) << error;

    // What survived the last kill: at least every answered commit, at most what was sent.
    for (int w = 0; w < kWriters && round > 0; ++w) {
      httplib::Client client("127.0.0.1", server->port());
      auto got = client.Get("/v1/saves/zorvik_info_data", {{"Authorization", "Bearer " + tokens[w]}});
      ASSERT_TRUE(got);
      ASSERT_EQ(got->status, 200) << got->body;
      const json save = json::parse(got->body);
      const std::int64_t played = save["played_time_ms"];
      EXPECT_GE(played, acked[w]) << "writer " << w << " lost an answered commit in round " << round;
      EXPECT_LE(played, sent[w]);
      EXPECT_EQ(save["data"], DataFor(played));
      // The survivor is the new baseline, since a commit may be stored without its answer
      // arriving. If 42 is found after acked 41, the next PUT sends 43.
      acked[w] = sent[w] = played;
    }

    std::mutex mutex;
    std::condition_variable answered;
    int answers = 0, failures = 0;
    const int kill_after = std::uniform_int_distribution<int>(10, 120)(random);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
      writers.emplace_back([&, w] {
        httplib::Client client("127.0.0.1", server->port());
        client.set_read_timeout(30);
        if (tokens[w].empty()) {
          auto r =
              client.Post("/v1/auth/device",
                          json{{"device_id", "writer-" + std::to_string(w)}, {"secret", "writer-secret-0123"}}.dump(),
                          "application/json");
          std::lock_guard lock(mutex);
          if (!r || r->status != 200) {
            ++failures;
            answered.notify_all();
            return;
          }
          tokens[w] = json::parse(r->body)["token"];
        }
        const httplib::Headers auth = {{"Authorization", "Bearer " + tokens[w]}};
        for (;;) {
          const std::int64_t played = sent[w] + 1;
          sent[w] = played;
          auto r = client.Put("/v1/saves/zorvik_info_data", auth,
                              json{{"data", DataFor(played)}, {"played_time_ms", played}, {"description", ""}}.dump(),
                              "application/json");
          if (!r) return;  // the server is gone
          std::lock_guard lock(mutex);
          if (r->status != 200) {
            ++failures;
            answered.notify_all();
            return;
          }
          acked[w] = played;
          ++answers;
          answered.notify_all();
        }
      });
    {
      std::unique_lock lock(mutex);
      // The minute only bounds a broken run; a sound one gets there in well under a second.
      const bool reached =
          answered.wait_for(lock, std::chrono::minutes(1), [&] { return answers >= kill_after || failures > 0; });
      EXPECT_TRUE(reached) << "no " << kill_after << " answers in a minute";
      EXPECT_EQ(failures, 0) << server->Log();
    }
    server->Signal(SIGKILL);
    EXPECT_EQ(server->Wait(), -1);
    // The writers use this round's mutex, counters and server by reference, so they must end
    // before those go out of scope. The kill ends their loops by leaving a PUT without a reply.
    for (auto& t : writers) t.join();
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
