// Saved games: the longest-played rule, the limits, and bad requests, on each back end.
#include <thread>

#include "tests/service/ServiceHarness.h"

using nlohmann::json;

// Inherits all it needs from ServiceTest<B>. The base depends on the template parameter, so the
// test bodies have to reach its members through this->; a bare SignIn or now_ would not be found.
template <class B>
class SavesTest : public ServiceTest<B> {};
TYPED_TEST_SUITE(SavesTest, Backends, BackendNames);

TYPED_TEST(SavesTest, ASavedGameKeepsTheLongestPlayedVersion) {
  const std::string token = this->SignIn("phone-1");
  // Reading a name nobody has saved is a success, not a 404: exists tells it apart from a save
  // whose text is empty. The whole body is compared, so an added or dropped field fails here as
  // well.
  const Reply never = this->Get(token, "zorvik_info_data");
  ASSERT_EQ(never.status, 200);
  EXPECT_EQ(never.body, (json{{"name", "zorvik_info_data"},
                              {"exists", false},
                              {"data", ""},
                              {"played_time_ms", 0},
                              {"description", ""},
                              {"updated_at_ms", 0}}));

  // An empty saved game exists, with an empty text.
  ASSERT_EQ(this->Put(token, "zorvik_info_data", "", 0).status, 200);
  const Reply empty = this->Get(token, "zorvik_info_data");
  EXPECT_EQ(empty.body["exists"], true);
  EXPECT_EQ(empty.body["data"], "");

  // Quotes, a backslash, multi-byte UTF-8 and a final newline: the text has to come back byte for
  // byte after being escaped into JSON, stored, and escaped again in the answer.
  const std::string text = "{\"gold_\":12,\"name\":\"\xed\x95\x9c\xea\xb8\x80 \xe2\x9c\x93\",\"q\":\"\\\"\"}\n";
  const Reply stored = this->Put(token, "zorvik_info_data", text, 90'000, "Saved game at 12/31/2026 4:00:00 AM");
  ASSERT_EQ(stored.status, 200);
  EXPECT_EQ(stored.body["played_time_ms"], 90'000);
  // The clock moves solely when a test moves it. The first save is stamped before these 5 ms and
  // the second after them, so updated_at_ms must read now_ - 5 for the first; the later write to
  // another name may not touch it.
  this->now_ += 5;
  // A played time of 1 is accepted although 90'000 is stored under the other name: the
  // longest-played rule compares within one name.
  ASSERT_EQ(this->Put(token, "zorvik_modules_data", "modules", 1).status, 200);

  const Reply read = this->Get(token, "zorvik_info_data");
  EXPECT_EQ(read.body["data"], text);
  EXPECT_EQ(read.body["played_time_ms"], 90'000);
  EXPECT_EQ(read.body["description"], "Saved game at 12/31/2026 4:00:00 AM");
  EXPECT_EQ(read.body["updated_at_ms"], this->now_ - 5);
  EXPECT_EQ(this->Get(token, "zorvik_modules_data").body["data"], "modules");

  // Shorter played: refused, the stored one kept. Equal: replaces.
  const Reply shorter = this->Put(token, "zorvik_info_data", "older progress", 89'999);
  // 89'999 is one millisecond short of 90'000. The refusal carries the stored time, so the caller
  // learns what it lost against without a second request.
  EXPECT_EQ(shorter.status, 409);
  EXPECT_EQ(shorter.body["stored_played_time_ms"], 90'000);
  EXPECT_EQ(this->Get(token, "zorvik_info_data").body["data"], text);
  EXPECT_EQ(this->Put(token, "zorvik_info_data", "same time", 90'000).status, 200);
  EXPECT_EQ(this->Get(token, "zorvik_info_data").body["data"], "same time");
  EXPECT_EQ(this->Put(token, "zorvik_info_data", "newer", 90'001).status, 200);
  EXPECT_EQ(this->Get(token, "zorvik_info_data").body["data"], "newer");

  // Another account has saved games of its own under the same names.
  const std::string other = this->SignIn("phone-2");
  EXPECT_EQ(this->Get(other, "zorvik_info_data").body["exists"], false);
  // The played time of 1 is far below the 90'001 the first account holds under this name, so
  // accepting it shows that the rule compares within one account too.
  EXPECT_EQ(this->Put(other, "zorvik_info_data", "B's", 1).status, 200);
  EXPECT_EQ(this->Get(token, "zorvik_info_data").body["data"], "newer");
}

TYPED_TEST(SavesTest, ASavedGameHoldsOneMebibyte) {
  const std::string token = this->SignIn("phone-1");
  const std::string full(1024 * 1024, 's');
  ASSERT_EQ(this->Put(token, "zorvik_modules_data", full, 10).status, 200);
  // One byte over the limit, but with a longer played time (20 against 10), so the size alone can
  // be the reason for the refusal. The stored time must then still read 10.
  const Reply over = this->Put(token, "zorvik_modules_data", full + "s", 20);
  EXPECT_EQ(over.status, 413);
  EXPECT_EQ(over.body["error"], "too_large");
  EXPECT_EQ(this->Get(token, "zorvik_modules_data").body["played_time_ms"], 10);
  // A body past any saved game's size is refused before it is parsed.
  EXPECT_EQ(this->Call("PUT", "/v1/saves/zorvik_modules_data", std::string(8 * 1024 * 1024 + 1, ' '), token).status,
            413);
}

TYPED_TEST(SavesTest, BadSaveRequestsGetAJsonErrorAndChangeNothing) {
  const std::string token = this->SignIn("phone-1");
  ASSERT_EQ(this->Put(token, "zorvik_info_data", "kept", 7).status, 200);
  // Where the played time is well formed it is 8, above the stored 7. A body let through by
  // mistake would therefore win under the longest-played rule and overwrite "kept", which the
  // check after the loop would notice. 18446744073709551615 is an integer, but too large for a
  // signed 64-bit value; the NUL character is refused in the text and in the description alike.
  const std::string bodies[] = {
      "",
      "not json",
      "[1,2]",
      R"({"played_time_ms":8})",
      R"({"data":5,"played_time_ms":8})",
      R"({"data":"x"})",
      R"({"data":"x","played_time_ms":-1})",
      R"({"data":"x","played_time_ms":8.5})",
      R"({"data":"x","played_time_ms":"8"})",
      R"({"data":"x","played_time_ms":18446744073709551615})",
      R"({"data":"x","played_time_ms":8,"description":3})",
      R"({"data":"a\u0000b","played_time_ms":8})",
      R"({"data":"x","played_time_ms":8,"description":"\u0000"})",
      json{{"data", "x"}, {"played_time_ms", 8}, {"description", std::string(1025, 'd')}}.dump(),
  };
  for (const auto& body : bodies)
    EXPECT_EQ(this->Call("PUT", "/v1/saves/zorvik_info_data", body, token).status, 400) << body;
  EXPECT_EQ(this->Get(token, "zorvik_info_data").body["data"], "kept");

  // Names go into the path as they are. The empty one asks for "/v1/saves/" and gets 400 as a bad
  // name, while "/v1/saves" without the slash, further down, is an unknown path and gets 404.
  const std::string names[] = {"",           ".hidden",    "a/b",    "../zorvik_info_data",
                               "with space", "semi;colon", "quote'", std::string(65, 'n'),
                               "caf\xc3\xa9"};
  for (const auto& name : names) {
    EXPECT_EQ(this->Get(token, name).status, 400) << name;
    EXPECT_EQ(this->Put(token, name, "x", 1).status, 400) << name;
  }
  // The longest name allowed: 64 characters pass here, 65 were refused above.
  EXPECT_EQ(this->Put(token, std::string(64, 'n'), "x", 1).status, 200);
  // A dot inside a name is fine, while ".hidden", which begins with one, was refused.
  EXPECT_EQ(this->Put(token, "A-z_0.9", "x", 1).status, 200);

  // Unknown requests and methods.
  EXPECT_EQ(this->Call("GET", "/v1/nothing", "", token).status, 404);
  EXPECT_EQ(this->Call("GET", "/v1/saves", "", token).status, 404);
  EXPECT_EQ(this->Call("DELETE", "/v1/saves/zorvik_info_data", "", token).status, 405);
  // No token is sent here or to /v1/health below, and the answer is still 405: the wrong method is
  // reported without asking for a sign-in.
  EXPECT_EQ(this->Call("GET", "/v1/auth/device").status, 405);
  EXPECT_EQ(this->Call("POST", "/v1/health").status, 405);
  EXPECT_EQ(this->Call("GET", "/v1/health").status, 200);
}

TYPED_TEST(SavesTest, ConcurrentCommitsKeepTheLongestPlayed) {
  const std::string token = this->SignIn("phone-1");
  // 6 threads with 40 saves each make 240 commits to one name.
  constexpr int kThreads = 6, kEach = 40;
  std::atomic<int> errors{0}, stored{0}, conflicts{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Thread 0 starts at 1 and thread 5 ends at 1 + 5 + 6 * 39 = 240, so the threads cover 1
        // to 240 without a repeat. With no equal times, a commit can lose solely to a strictly
        // longer one.
        const std::int64_t played = 1 + t + kThreads * i;  // every value once, interleaved
        const std::string body =
            json{{"data", "from " + std::to_string(played)}, {"played_time_ms", played}, {"description", ""}}.dump();
        // The threads share one service and one token. Results are tallied in atomics and judged
        // after the join, which also keeps the captured locals alive for as long as a thread uses
        // them.
        const auto r = this->service_->Handle(
            {"PUT", "/v1/saves/zorvik_info_data", {{"Authorization", "Bearer " + token}}, body, "127.0.0.1"});
        // A conflict counts as correct if the stored time it reports is really longer than the one
        // sent. A 409 naming an equal or shorter time goes to errors, like any other status.
        if (r.status == 200)
          ++stored;
        else if (r.status == 409 && json::parse(r.body)["stored_played_time_ms"].template get<std::int64_t>() > played)
          ++conflicts;
        else
          ++errors;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(stored + conflicts, kThreads * kEach);
  const Reply last = this->Get(token, "zorvik_info_data");
  // 240 is the longest time, so no order of commits can refuse it or replace it afterwards. The
  // text must be "from 240" too: time and data have to come from the same commit.
  EXPECT_EQ(last.body["played_time_ms"], kThreads * kEach);
  EXPECT_EQ(last.body["data"], "from " + std::to_string(kThreads * kEach));
}
