// Two installs, two players, one real zorvik-server: the scores each game
// sends stand on the leaderboards in their order, and a banned player drops
// off every board, reads 0 gems and sends nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/ServicePlay.h"
#include "tests/e2e/WorldClock.h"
#include "tests/io/TempDir.h"
#include "tests/support/ServerProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::vector<std::string> kBoards = {"zorvik_leaderboard_tp", "zorvik_leaderboard_play_time",
                                          "zorvik_leaderboard_boosters", "zorvik_leaderboard_battery_boosts",
                                          "zorvik_leaderboard_repairs"};
const std::string kPlayTime = "zorvik_leaderboard_play_time";

class TwoPlayersE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zorvik-two-players-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    server_ = std::make_unique<ServerProcess>((dir_ / "server.db").string(), Log().string(),
                                              std::vector<std::string>{"--log-level", "debug"});
    ASSERT_TRUE(server_->Ready()) << "zorvik-server did not start";
    // A time source that answers: the game reports only on a server's clock.
    options_.time_url = clock_.Url();
    options_.settings = {{"games_service_url", server_->Url()}};
  }
  void TearDown() override {
    server_.reset();
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // A board as the player of `install` reads it: signed in on a session of
  // its own with that install's device credential, as the game's screen asks.
  json Board(const fs::path& install, const std::string& board) {
    httplib::Client client(server_->Url());
    std::string& token = tokens_[install];
    if (token.empty()) {
      auto signin =
          client.Post("/v1/auth/device", ReadFile(install / "data" / "device_credential"), "application/json");
      EXPECT_TRUE(signin && signin->status == 200) << (signin ? signin->body : "no answer");
      if (!signin || signin->status != 200) return {};
      token = json::parse(signin->body)["token"];
    }
    auto read = client.Get("/v1/leaderboards/" + board, {{"Authorization", "Bearer " + token}});
    EXPECT_TRUE(read && read->status == 200) << (read ? read->body : "no answer");
    return read && read->status == 200 ? json::parse(read->body) : json();
  }

  // The account ids on a board as read: its top, then the reader's own entry and those around it.
  static std::vector<std::string> Ids(const json& board) {
    std::vector<std::string> ids;
    for (const auto& e : board.value("top", json::array())) ids.push_back(e["account_id"]);
    if (board["player"].is_object()) ids.push_back(board["player"]["account_id"]);
    for (const auto& e : board.value("around", json::array())) ids.push_back(e["account_id"]);
    return ids;
  }

  // Read from the answer itself: list rows share their paths.
  static bool Shows(Game& game, const std::string& text) {
    const json answer = game.Ok({{"cmd", "tree"}});
    for (const auto& node : answer["nodes"])
      if (node["active"] == true && node["text"].is_string() &&
          node["text"].get<std::string>().find(text) != std::string::npos)
        return true;
    return false;
  }

  // An administrator's command on the server's storage while it serves; its exit status.
  int Admin(const std::vector<std::string>& command) {
    std::vector<std::string> args = {ZORVIK_SERVER_BINARY, "admin", "--db", "sqlite:" + (dir_ / "server.db").string()};
    args.insert(args.end(), command.begin(), command.end());
    ChildProcess admin(args, {}, (dir_ / "admin.log").string());
    return admin.Wait().value_or(-1);
  }
  fs::path Log() const { return dir_ / "server.log"; }

  fs::path dir_;
  std::unique_ptr<ServerProcess> server_;
  WorldClock clock_;
  std::map<fs::path, std::string> tokens_;
  Game::Options options_;
};

TEST_F(TwoPlayersE2ETest, TwoPlayersSeeEachOtherInScoreOrderAndABannedOneIsOnNoBoardAndSendsNothing) {
  const fs::path first_dir = dir_ / "first", second_dir = dir_ / "second";
  std::string first, second, first_name, second_name;
  {
    Game a(first_dir, "en", options_), b(second_dir, "en", options_);
    ASSERT_NO_FATAL_FAILURE(ToPlay(a));
    ASSERT_NO_FATAL_FAILURE(ToPlay(b));
    first = a.State()["account"]["id"];
    second = b.State()["account"]["id"];
    first_name = a.State()["account"]["name"];
    second_name = b.State()["account"]["name"];
    ASSERT_FALSE(first.empty());
    ASSERT_NE(first, second);
    a.Ok({{"cmd", "lifecycle"}, {"op", "gems"}, {"gems", 500}});
    EXPECT_EQ(a.State()["board"]["gem"], 500) << "what the ban will hide";

    // The first plays longer, so its play time stands above; each game's own
    // leaderboard pass sends it.
    for (int t = 0; t < 200; ++t) {
      a.Advance(1);
      if (t < 70) b.Advance(1);
    }
    // Both passes' answers come in real time; the second game moves on a little meanwhile.
    ASSERT_TRUE(AdvanceUntil(a, [&](const json&) {
      b.Advance(0.05);
      return Board(second_dir, kPlayTime)["top"].size() == 2;
    }, 0.25)) << Board(second_dir, kPlayTime).dump();
    for (const auto& [reader, rank] : {std::pair{first_dir, 1}, std::pair{second_dir, 2}}) {
      SCOPED_TRACE(reader.filename().string());
      const json board = Board(reader, kPlayTime);
      ASSERT_EQ(board["top"].size(), 2u) << board.dump();
      EXPECT_EQ(board["top"][0]["account_id"], first);
      EXPECT_EQ(board["top"][1]["account_id"], second);
      EXPECT_GT(board["top"][0]["score"].get<int64_t>(), board["top"][1]["score"].get<int64_t>());
      EXPECT_EQ(board["player"]["rank"], rank);
    }
    // And on the game's own leaderboard screen.
    b.Ok({{"cmd", "open_screen"}, {"open", "leaderboards"}});
    EXPECT_TRUE(AdvanceUntil(b, [&](const json&) { return Shows(b, first_name) && Shows(b, second_name); }, 0.1));
    EXPECT_EQ(a.Finish(), 0);
    EXPECT_EQ(b.Finish(), 0);
  }

  // The ban comes while the server serves.
  ASSERT_EQ(Admin({"ban", "--uid", first}), 0) << ReadFile(dir_ / "admin.log");
  for (const std::string& board : kBoards) {
    SCOPED_TRACE(board);
    for (const fs::path& reader : {first_dir, second_dir})
      for (const std::string& id : Ids(Board(reader, board))) EXPECT_NE(id, first) << reader;
  }
  const json left = Board(second_dir, kPlayTime);
  ASSERT_EQ(left["top"].size(), 1u) << left.dump();
  EXPECT_EQ(left["player"]["rank"], 1);

  // Its next start reads the list: no gems shown, nothing sent, also after
  // signing in again.
  const size_t log_before = ReadFile(Log()).size();
  {
    Game a(first_dir, "en", options_);
    ASSERT_NO_FATAL_FAILURE(ToPlay(a));
    ASSERT_TRUE(AdvanceUntil(a, [](const json& s) { return s["account"]["banned"] == true; }));
    EXPECT_EQ(a.State()["board"]["gem"], 0);
    a.Advance(70);
    a.Ok({{"cmd", "account"}, {"action", "logout"}});
    a.Ok({{"cmd", "account"}, {"action", "login"}});
    ASSERT_TRUE(AdvanceUntil(a, [](const json& s) { return s["account"]["signed_in"] == true; }));
    EXPECT_EQ(a.State()["account"]["id"], first);
    a.Advance(70);
    const json state = a.State();
    EXPECT_TRUE(state["account"]["banned"].get<bool>());
    EXPECT_EQ(state["board"]["gem"], 0);
    EXPECT_EQ(state["gem_reports_queued"], 0);
    EXPECT_EQ(a.Finish(), 0);
  }
  const std::string log = ReadFile(Log()).substr(log_before);
  EXPECT_THAT(log, HasSubstr("POST /v1/auth/device 200")) << "it signed in";
  for (const char* sent : {"POST /v1/leaderboards/", "POST /v1/achievements/", "POST /api/proc.asp"})
    EXPECT_THAT(log, Not(HasSubstr(sent)));
  for (const std::string& id : Ids(Board(second_dir, kPlayTime))) EXPECT_NE(id, first);
}

}  // namespace
