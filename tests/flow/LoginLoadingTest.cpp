// The in-game state's sign-in and loading, in a scene of only what they
// touch: the state object with its loading panel, the progress manager, the
// games service's manager with a test service, and a main board whose loading
// the test finishes when it likes (a board whose loading calls are its own).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/Board_Manager.h"
#include "board/MainBoard.h"
#include "data/Game_Data_Manager.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/JsonRecord.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "flow/GameStateIngame.h"
#include "flow/Game_Manager.h"
#include "services/AchievementsMgr.h"
#include "services/BadUserController.h"
#include "services/GameSvcMgr.h"
#include "tests/support/TestGamesService.h"
#include "tests/support/TestMessaging.h"

namespace {

// A board that is loading from when it is asked until `done_at` (game time).
class TimedBoard : public MainBoard {
 public:
  double done_at = 0;
  int asked = 0;
  void BoardLoad() override { ++asked; }
  bool IsLoading() const override { return asked > 0 && engine().GameTime() < done_at; }
  bool IsLoaded() const override { return asked > 0 && !IsLoading(); }
};

// The in-game state object, noting when it enters each state.
class TimedIngame : public GameStateIngame {
 public:
  struct Entry {
    Game_State state;
    double time;
  };
  std::vector<Entry> entered;
  void ChangeState(Game_State new_State) override {
    if (new_State != CurrentState()) entered.push_back({new_State, engine().GameTime()});
    GameStateIngame::ChangeState(new_State);
  }
  std::vector<Game_State> States() const {
    std::vector<Game_State> states;
    for (const Entry& e : entered) states.push_back(e.state);
    return states;
  }
  double EnteredAt(Game_State state) const {
    for (const Entry& e : entered)
      if (e.state == state) return e.time;
    return -1;
  }
};

struct LoginScene {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  TimedBoard* board_loading = nullptr;
  Game_Data_Manager* data = nullptr;
  GameSvcMgr* service = nullptr;
  TestGamesService* cloud = nullptr;
  TimedIngame* ingame = nullptr;

  explicit LoginScene(TestGamesService::TestAccount account) {
    engine::PrefStore::Instance().DeleteAll();
    engine::Device::OverrideReachability(engine::NetworkReachability::ViaLocalAreaNetwork);
    engine::Log::Clear();
    engine::Scene& scene = engine->GetScene();
    data = scene.CreateObject("Game_Data_Manager")->AddComponent<Game_Data_Manager>();
    service = scene.CreateObject("GameSvcMgr")->AddComponent<GameSvcMgr>();
    cloud = UseTestService(*service, std::move(account));
    scene.CreateObject("Game_Manager")->AddComponent<Game_Manager>();
    engine::GameObject* board = scene.CreateObject("MainBoard");
    board_loading = board->AddComponent<TimedBoard>();
    scene.CreateObject("Board_Manager")->AddComponent<Board_Manager>()->main_board_ = board_loading;
    board->SetActive(false);
    engine::GameObject* canvas = &engine::Ui::CreateCanvas(scene, "Canvas")->gameObject();
    engine::GameObject* object = engine::Ui::CreateObject(canvas, "InGame");
    engine::Ui::CreateText(engine::Ui::CreateObject(object, "LoadingPanel"), "Tip", "");
    ingame = object->AddComponent<TimedIngame>();
    engine->Frame();
  }
  ~LoginScene() {
    engine.reset();
    engine::Device::OverrideReachability(std::nullopt);
    engine::PrefStore::Instance().DeleteAll();
  }
  // The game state entered, or after `seconds` of game time.
  bool RunUntilGame(double seconds) {
    const double end = engine->GameTime() + seconds;
    while (ingame->CurrentState() != Game_State::InGame_Game && engine->GameTime() < end) engine->Frame();
    return ingame->CurrentState() == Game_State::InGame_Game;
  }
};

TEST(LoadingTest, EndsAtTheLatestOfFiveSecondsTheSavedDataAndTheBoard) {
  struct Case {
    double cloud;  // seconds into loading at which the cloud copy arrives
    double board;  // and at which the board has finished loading (not before it is asked)
    double game;   // when the game state is entered
  };
  const Case cases[] = {
      {0, 0.5, 5}, {3, 4, 5}, {0, 7, 7}, {6, 0.5, 6}, {7.5, 0, 7.5}, {2, 6.5, 6.5}, {8, 9, 9}, {4.9, 5.1, 5.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("cloud " + std::to_string(c.cloud) + " s, board " + std::to_string(c.board) + " s");
    // A first sign-in on this device: the progress comes from the cloud.
    LoginScene s({.id = "player-a", .cloud_read_seconds = c.cloud, .info_text = R"({"gold_":777})"});
    s.ingame->ExecuteBeginState();
    ASSERT_EQ(s.ingame->CurrentState(), Game_State::InGame_Loading);
    const double began = s.ingame->EnteredAt(Game_State::InGame_Loading);
    s.board_loading->done_at = began + c.board;

    ASSERT_TRUE(s.RunUntilGame(15));
    const double game = s.ingame->EnteredAt(Game_State::InGame_Game) - began;
    EXPECT_GE(game, c.game);
    EXPECT_LT(game, c.game + 0.1);
    EXPECT_EQ(s.board_loading->asked, 1);
    EXPECT_EQ(s.cloud->cloud_reads_, 1);
    EXPECT_EQ(s.data->current_game_data_.gold_, 777) << "the cloud copy was loaded";
    EXPECT_EQ(s.data->local_save_data_.owner_id_, "player-a");
  }
}

TEST(LoginTest, ASuccessfulSignInIsRecordedAndLeadsToLoading) {
  // A returning player: the local progress is this account's.
  LoginScene s({.id = "player-a", .sign_in_seconds = 1.5});
  s.data->local_save_data_.owner_id_ = "player-a";
  BadUserController::Instance()->IsBadUser = true;
  s.ingame->ExecuteBeginState();
  EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Login);
  EXPECT_TRUE(s.ingame->joining_);

  s.engine->RunFor(1.6);  // the service answers
  EXPECT_EQ(s.ingame->States(), (std::vector{Game_State::InGame_Login, Game_State::InGame_Loading}));
  EXPECT_FALSE(s.ingame->joining_);
  EXPECT_TRUE(s.service->IsLogin());
  EXPECT_TRUE(s.data->local_save_data_.connected_longin_);
  EXPECT_EQ(AchievementsMgr::Instance()->load_count_, 1);
  EXPECT_FALSE(BadUserController::Instance()->IsBadUser) << "the bad-user check ran";
  EXPECT_EQ(s.cloud->cloud_reads_, 0) << "the same owner reads the local copy";

  // The game's next save (after 61 s of play) stores it.
  ASSERT_TRUE(s.RunUntilGame(10));
  s.engine->RunFor(Game_Manager::kSaveEverySeconds + 1);
  Game_Local_Save_Data stored;
  stored.LoadData();
  EXPECT_TRUE(stored.connected_longin_);
  EXPECT_EQ(s.cloud->sign_in_requests_, 1);
}

TEST(LoginTest, ASecondRequestWhileASignInRunsStartsNoOther) {
  LoginScene s({.id = "player-a", .sign_in_seconds = 2});
  s.data->local_save_data_.owner_id_ = "player-a";
  s.ingame->ExecuteBeginState();
  ASSERT_TRUE(s.ingame->joining_);
  s.engine->RunFor(0.5);

  // Asked again while the first is in flight: taken as signed in, at once.
  s.ingame->RequestLogin();
  EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Loading);
  EXPECT_FALSE(s.ingame->joining_);
  EXPECT_TRUE(s.data->local_save_data_.connected_longin_);
  EXPECT_EQ(s.cloud->sign_in_requests_, 1);

  s.engine->RunFor(2);  // the first answer still comes, and changes nothing
  EXPECT_EQ(s.cloud->sign_in_requests_, 1);
  EXPECT_EQ(s.ingame->States(), (std::vector{Game_State::InGame_Login, Game_State::InGame_Loading}));
  EXPECT_TRUE(s.RunUntilGame(10));
}

TEST(LoginTest, AFailedSignInIsMarkedAndLoadingGoesOnWithTheLocalProgress) {
  TestMessaging messaging;
  LoginScene s({.id = "player-a", .sign_in_seconds = 1, .sign_in_fails = true});
  s.data->local_save_data_.owner_id_ = "player-a";
  s.ingame->ExecuteBeginState();
  EXPECT_FALSE(s.service->user_login_fail_) << "not before the answer";
  s.engine->RunFor(1.1);
  EXPECT_TRUE(s.service->user_login_fail_);
  EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Loading);
  EXPECT_FALSE(s.data->local_save_data_.connected_longin_);
  EXPECT_EQ(messaging.login_events, 0);
  EXPECT_EQ(s.cloud->cloud_reads_, 0);
  EXPECT_TRUE(s.RunUntilGame(10));
}

// Before its first step the in-game object starts the games service and the
// messaging service; their answers only log, and never a token.
TEST(LoginTest, TheStartUpSignsInAndStartsMessagingWithoutLoggingTheToken) {
  struct Case {
    const char* status;
    const char* line;
    engine::LogLevel level;
  } cases[] = {
      {"Available", "messaging: dependencies available", engine::LogLevel::Info},
      {"MissingDependency", "messaging: could not resolve all dependencies: MissingDependency",
       engine::LogLevel::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    TestMessaging messaging;
    messaging.dependency_status = c.status;
    LoginScene s({.id = "player-a"});  // its first frame runs the start-up
    EXPECT_TRUE(messaging.registration);
    EXPECT_TRUE(s.service->IsLogin()) << "signed in before the login state";
    EXPECT_EQ(s.cloud->sign_in_requests_, 1);
    EXPECT_TRUE(engine::Log::Contains("Received a registration token"));
    EXPECT_FALSE(engine::Log::Contains(messaging.token));
    bool found = false;
    for (const auto& line : engine::Log::Recent()) found = found || (line.text == c.line && line.level == c.level);
    EXPECT_TRUE(found) << c.line;

    // The login state then needs no second sign-in; its success is recorded.
    s.data->local_save_data_.owner_id_ = "player-a";
    s.ingame->ExecuteBeginState();
    EXPECT_EQ(s.ingame->CurrentState(), Game_State::InGame_Loading);
    EXPECT_EQ(s.cloud->sign_in_requests_, 1);
    EXPECT_EQ(messaging.login_events, 1);
  }
}

}  // namespace
