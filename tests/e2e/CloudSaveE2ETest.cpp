// Sign-in and cloud saves through the real binaries: the game's embedded
// service on a fresh data directory, and two installs sharing an account on
// a real zorvik-server.

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/ServicePlay.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/Upstream.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CloudSaveE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zorvik-cloud-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // A save from the menu, answered once the cloud has both copies.
  static void CloudSave(Game& game) {
    const json answer = game.Ok({{"cmd", "account"}, {"action", "save"}});
    ASSERT_TRUE(answer["cloud_saving"].get<bool>()) << answer.dump();
    ASSERT_TRUE(AdvanceUntil(game, [](const json& s) { return !s["account"]["cloud_saving"].get<bool>(); }));
    EXPECT_FALSE(game.State()["account"]["cloud_save_failed"].get<bool>());
  }

  static int64_t PlayTime(Game& game) { return game.State()["progress"]["accumulate_play_time_"].get<int64_t>(); }

  fs::path dir_;
};

TEST_F(CloudSaveE2ETest, AFreshInstallSignsInToTheEmbeddedServiceAndItsCloudCopyOutlivesTheProgress) {
  int64_t saved_play = 0;
  std::string account;
  {
    Game game(dir_, "en");
    ASSERT_NO_FATAL_FAILURE(ToPlay(game));
    const json state = game.State();
    EXPECT_EQ(state["account"]["service"], "embedded");
    EXPECT_TRUE(state["account"]["signed_in"].get<bool>()) << state["account"].dump();
    EXPECT_FALSE(state["account"]["user_login_fail"].get<bool>());
    account = state["account"]["id"].get<std::string>();
    EXPECT_FALSE(account.empty());
    EXPECT_EQ(state["settings"]["owner_id_"], account) << "the first account here owns the progress";
    EXPECT_TRUE(fs::exists(dir_ / "data" / "cloud" / "service.db"));
    EXPECT_EQ(fs::status(dir_ / "data" / "device_credential").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    game.Advance(70);
    ASSERT_NO_FATAL_FAILURE(CloudSave(game));
    saved_play = PlayTime(game);
    EXPECT_GT(saved_play, 60);
    // Nothing secret in the log.
    const std::string secret_file = ReadText(dir_ / "data" / "device_credential");
    const std::string secret = json::parse(secret_file)["secret"].get<std::string>();
    EXPECT_EQ(game.Ok({{"cmd", "log"}}).dump().find(secret), std::string::npos);
    EXPECT_EQ(game.Finish(), 0);
  }
  // The progress is lost on this machine; the cloud still has it.
  fs::remove(dir_ / "data" / "preferences");
  {
    Game game(dir_, "en");
    ASSERT_NO_FATAL_FAILURE(ToPlay(game));
    const json state = game.State();
    EXPECT_EQ(state["account"]["id"], account) << "the same device, the same account";
    EXPECT_GE(PlayTime(game), saved_play) << "the cloud copy came back";
    EXPECT_LT(PlayTime(game), saved_play + 30);
    EXPECT_EQ(game.Finish(), 0);
  }
}

TEST_F(CloudSaveE2ETest, TwoInstallsOnOneServerShareAnAccountAndOnlyAnotherAccountReloads) {
  fs::create_directories(dir_);
  ServerProcess server((dir_ / "server.db").string(), (dir_ / "server.log").string());
  ASSERT_TRUE(server.Ready()) << "zorvik-server did not start";
  Game::Options options;
  options.settings = {{"games_service_url", server.Url()},
                      {"games_service_email", "player@example.org"},
                      {"games_service_password", "seven long words"}};

  // The first install: its device's account, with the e-mail sign-in linked.
  std::string first_account;
  int64_t first_play = 0;
  int64_t first_gold = 0;
  {
    Game first(dir_ / "first", "en", options);
    ASSERT_NO_FATAL_FAILURE(ToPlay(first));
    ASSERT_TRUE(AdvanceUntil(first, [](const json& s) { return s["account"]["email"] == "player@example.org"; }));
    EXPECT_EQ(first.State()["account"]["service"], "remote");
    first_account = first.State()["account"]["id"].get<std::string>();
    first.Advance(90);
    ASSERT_NO_FATAL_FAILURE(CloudSave(first));
    first_play = PlayTime(first);
    first_gold = first.State()["progress"]["gold_"].get<int64_t>();
    EXPECT_EQ(first.Finish(), 0);
  }

  // The second install starts as an account of its own and a new game.
  Game second(dir_ / "second", "en", options);
  ASSERT_NO_FATAL_FAILURE(ToPlay(second));
  const std::string own_account = second.State()["account"]["id"].get<std::string>();
  EXPECT_NE(own_account, first_account);
  EXPECT_LT(PlayTime(second), 10);

  // Signing in with the e-mail: another account than the owner's, so the game
  // reloads with that account's progress.
  second.Ok({{"cmd", "account"}, {"action", "logout"}});
  EXPECT_FALSE(second.State()["account"]["signed_in"].get<bool>());
  second.Ok({{"cmd", "account"}, {"action", "login"}});
  ASSERT_TRUE(AdvanceUntil(second, [](const json& s) { return s["game_state"] == "InGame_Loading"; }));
  EXPECT_EQ(second.State()["account"]["id"], first_account);
  ASSERT_NO_FATAL_FAILURE(LoadingToPlay(second));
  EXPECT_GE(PlayTime(second), first_play) << "the first install's progress";
  EXPECT_GE(second.State()["board"]["gold"].get<int64_t>(), first_gold) << "on the board the player sees";
  EXPECT_EQ(second.State()["settings"]["owner_id_"], first_account);

  // Signing in again as the owner does not reload.
  second.Ok({{"cmd", "account"}, {"action", "logout"}});
  second.Ok({{"cmd", "account"}, {"action", "login"}});
  ASSERT_TRUE(AdvanceUntil(second, [](const json& s) { return s["account"]["signed_in"].get<bool>(); }));
  second.Advance(1);
  EXPECT_EQ(second.FlowState(), "InGame_Game");
  EXPECT_EQ(second.State()["account"]["id"], first_account);
  EXPECT_EQ(second.Finish(), 0);

  // And its next start signs in by device to that account, with no cloud read.
  Game again(dir_ / "second", "en", options);
  ASSERT_NO_FATAL_FAILURE(ToPlay(again));
  EXPECT_EQ(again.State()["account"]["id"], first_account);
  EXPECT_GE(PlayTime(again), first_play);
  EXPECT_EQ(again.Finish(), 0);
}

// A server that goes away costs the cloud only: the failed save is told, the
// local progress stays, and a start without the server plays on from it.
TEST_F(CloudSaveE2ETest, AServerThatGoesAwayCostsOnlyTheCloud) {
  fs::create_directories(dir_);
  auto server = std::make_unique<ServerProcess>((dir_ / "server.db").string(), (dir_ / "server.log").string());
  ASSERT_TRUE(server->Ready()) << "zorvik-server did not start";
  Game::Options options;
  options.settings = {{"games_service_url", server->Url()}, {"games_service_timeout_seconds", 2}};
  int64_t played = 0;
  std::string account;
  {
    Game game(dir_ / "install", "en", options);
    ASSERT_NO_FATAL_FAILURE(ToPlay(game));
    account = game.State()["account"]["id"].get<std::string>();
    ASSERT_FALSE(account.empty());
    game.Advance(70);
    server->Kill();

    game.Ok({{"cmd", "account"}, {"action", "save"}});
    ASSERT_TRUE(AdvanceUntil(game, [](const json& s) { return !s["account"]["cloud_saving"].get<bool>(); }));
    EXPECT_TRUE(game.State()["account"]["cloud_save_failed"].get<bool>());
    EXPECT_TRUE(game.Active("PopupCanvas/NoticeAutoHidePopup"));
    EXPECT_EQ(game.Text("PopupCanvas/NoticeAutoHidePopup/Text"), "Saving failed. Please try again later.");
    EXPECT_EQ(game.FlowState(), "InGame_Game");
    played = PlayTime(game);
    EXPECT_GT(played, 60) << "the local save went ahead";
    EXPECT_EQ(game.Finish(), 0);
  }
  {
    // The server is still down: the start-up sign-in fails and play goes on
    // from the local progress.
    Game game(dir_ / "install", "en", options);
    ASSERT_NO_FATAL_FAILURE(ToPlay(game));
    const json state = game.State();
    EXPECT_FALSE(state["account"]["signed_in"].get<bool>());
    EXPECT_TRUE(state["account"]["user_login_fail"].get<bool>());
    EXPECT_GE(PlayTime(game), played);
    EXPECT_EQ(state["settings"]["owner_id_"], account);

    // A save from the menu now signs in first, fails, and says so.
    game.Ok({{"cmd", "account"}, {"action", "save"}});
    ASSERT_TRUE(AdvanceUntil(game, [&](const json&) {
      return game.Text("PopupCanvas/NoticeAutoHidePopup/Text") == "Saving failed. Please try again later.";
    }));
    EXPECT_EQ(game.Finish(), 0);
  }
}

// A front for a real zorvik-server that passes requests on, or answers
// garbage, or never answers, as the test switches it.
class FaultyFront {
 public:
  enum class Mode { Forward, Garbage, Silent };

  explicit FaultyFront(const std::string& upstream_url) : upstream_(Upstream::Of(upstream_url)) {
    auto handle = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    front_.Get(".*", handle);
    front_.Put(".*", handle);
    front_.Post(".*", handle);
    front_port_ = ServeOnLoopback(front_, thread_);
  }
  ~FaultyFront() {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    if (front_port_ > 0) {
      front_.stop();
      thread_.join();
    }
  }

  bool Ready() const { return front_port_ > 0; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(front_port_); }
  void Set(Mode mode) { mode_ = mode; }

 private:
  void Handle(const httplib::Request& req, httplib::Response& res) {
    switch (mode_.load()) {
      case Mode::Garbage:
        res.set_content("<html><body>502 upstream hiccup</body></html>", "text/html");
        return;
      case Mode::Silent: {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return release_; });
        return;
      }
      case Mode::Forward:
        break;
    }
    Upstream::PassBack(upstream_.Forward(req), res);
  }

  Upstream upstream_;
  httplib::Server front_;
  std::thread thread_;
  int front_port_ = 0;
  std::atomic<Mode> mode_{Mode::Forward};
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

// A server that answers garbage or nothing at all, while signed in and at a
// start: the game plays on, the failure is flagged and told, the local
// progress stays, and once the server is sound again so is the cloud.
TEST_F(CloudSaveE2ETest, AServerThatAnswersGarbageOrNothingCostsOnlyTheCloud) {
  fs::create_directories(dir_);
  ServerProcess server((dir_ / "server.db").string(), (dir_ / "server.log").string());
  ASSERT_TRUE(server.Ready()) << "zorvik-server did not start";
  FaultyFront front(server.Url());
  ASSERT_TRUE(front.Ready());
  Game::Options options;
  options.settings = {{"games_service_url", front.Url()}, {"games_service_timeout_seconds", 1}};
  const struct {
    const char* name;
    FaultyFront::Mode mode;
  } faults[] = {{"garbage", FaultyFront::Mode::Garbage}, {"silent", FaultyFront::Mode::Silent}};

  std::string account;
  int64_t played = 0;
  {
    Game game(dir_ / "install", "en", options);
    ASSERT_NO_FATAL_FAILURE(ToPlay(game));
    account = game.State()["account"]["id"].get<std::string>();
    ASSERT_FALSE(account.empty());
    game.Advance(70);
    ASSERT_NO_FATAL_FAILURE(CloudSave(game));

    for (const auto& fault : faults) {
      SCOPED_TRACE(fault.name);
      front.Set(fault.mode);
      const double before = game.State()["time"].get<double>();
      game.Ok({{"cmd", "account"}, {"action", "save"}});
      ASSERT_TRUE(AdvanceUntil(game, [](const json& s) { return !s["account"]["cloud_saving"].get<bool>(); }));
      const json state = game.State();
      EXPECT_TRUE(state["account"]["cloud_save_failed"].get<bool>());
      EXPECT_TRUE(state["account"]["signed_in"].get<bool>()) << "a failed save is no sign-out";
      EXPECT_EQ(game.Text("PopupCanvas/NoticeAutoHidePopup/Text"), "Saving failed. Please try again later.");
      EXPECT_EQ(state["game_state"], "InGame_Game");
      EXPECT_GT(state["time"].get<double>(), before) << "play went on while the save waited";
      game.Advance(4);  // the notice goes
    }
    front.Set(FaultyFront::Mode::Forward);
    ASSERT_NO_FATAL_FAILURE(CloudSave(game));
    played = PlayTime(game);
    EXPECT_EQ(game.Finish(), 0);
  }

  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.name);
    front.Set(fault.mode);
    Game game(dir_ / "install", "en", options);
    ASSERT_NO_FATAL_FAILURE(ToPlay(game));
    json state = game.State();
    EXPECT_FALSE(state["account"]["signed_in"].get<bool>());
    EXPECT_TRUE(state["account"]["user_login_fail"].get<bool>());
    EXPECT_EQ(state["settings"]["owner_id_"], account);
    EXPECT_GE(PlayTime(game), played) << "the local progress";

    // The menu's load signs in first, fails, says so, and reloads nothing.
    game.Ok({{"cmd", "account"}, {"action", "load"}});
    ASSERT_TRUE(AdvanceUntil(game, [&](const json&) {
      return game.Text("PopupCanvas/NoticeAutoHidePopup/Text") == "Couldn't load your saved game. Please try again later.";
    }));
    state = game.State();
    EXPECT_EQ(state["game_state"], "InGame_Game");
    EXPECT_GE(PlayTime(game), played);
    EXPECT_EQ(game.Finish(), 0);
  }

  // The server sound again: the same account, the progress it had.
  front.Set(FaultyFront::Mode::Forward);
  Game game(dir_ / "install", "en", options);
  ASSERT_NO_FATAL_FAILURE(ToPlay(game));
  EXPECT_TRUE(game.State()["account"]["signed_in"].get<bool>());
  EXPECT_EQ(game.State()["account"]["id"], account);
  EXPECT_GE(PlayTime(game), played);
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
