// The games service's manager over a test service: the sign-in rules, the
// owner-id rule and the flags a cloud write leaves for the progress store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Game_Data_Manager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Scene.h"
#include "flow/Game_Manager.h"
#include "services/BadUserController.h"
#include "services/GameSvcMgr.h"
#include "tests/support/TestGamesService.h"

namespace {

// Builds a scene holding the data store, the services manager, the game manager and the bad-user
// controller, and puts a test games service behind the manager. The tests set fields in the store,
// call the manager, then compare the store's fields and the test service's counters with what they
// expect. Preferences and log echo belong to the whole process, so the constructor and destructor
// both reset them; that lets a table-driven test build a new scene for each row.
struct SvcScene {
  engine::Engine engine;
  Game_Data_Manager* data = nullptr;
  GameSvcMgr* manager = nullptr;
  TestGamesService* cloud = nullptr;

  // Preferences are wiped before the first component is added, so nothing a former test stored can
  // reach the components. The test service comes last because it needs the manager to exist.
  explicit SvcScene(TestGamesService::TestAccount account) {
    engine::Log::SetEcho(false);
    engine::PrefStore::Instance().DeleteAll();
    engine::Scene& scene = engine.GetScene();
    data = scene.CreateObject("Game_Data_Manager")->AddComponent<Game_Data_Manager>();
    manager = scene.CreateObject("GameSvcMgr")->AddComponent<GameSvcMgr>();
    scene.CreateObject("Game_Manager")->AddComponent<Game_Manager>();
    scene.CreateObject("BadUserController")->AddComponent<BadUserController>();
    cloud = UseTestService(*manager, std::move(account));
  }
  ~SvcScene() {
    engine::PrefStore::Instance().DeleteAll();
    engine::Log::SetEcho(true);
  }
  // Progress that a reload would forget.
  void Play() {
    data->current_game_data_.vailde_data = true;
    data->current_game_data_.gold_ = 12345;
  }
  // Tells something only after Play() has put 12345 there: gold of -1 then means the progress was
  // replaced.
  bool Reloaded() const { return data->current_game_data_.gold_ == -1; }
};

TEST(GameSvcMgrTest, LoginWhileSignedInAnswersAtOnceWithoutTheService) {
  SvcScene s({.id = "player-a", .sign_in_seconds = 2});
  std::vector<bool> answers;
  s.manager->Login([&](bool ok) { answers.push_back(ok); });
  EXPECT_TRUE(answers.empty()) << "the service answers later";
  // The answer is due after 2 seconds of engine time, so 2.1 passes it by a small margin.
  s.engine.RunFor(2.1);
  ASSERT_EQ(answers, std::vector<bool>{true});
  s.manager->Login([&](bool ok) { answers.push_back(ok); });
  // No frame runs between the second call and this check, so the answer must have come inside
  // Login itself; the request count staying at 1 shows it came without the service.
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
  EXPECT_EQ(s.cloud->sign_in_requests_, 1);
}

TEST(GameSvcMgrTest, TheMenusSignInReloadsOnlyForAnotherAccountThanTheOwner) {
  struct Case {
    const char* owner;
    bool reload;
    const char* owner_after;
  } cases[] = {
      {"", false, "player-a"},  // a first sign-in here: the account becomes the owner
      {"player-a", false, "player-a"},
      {"player-b", true, "player-b"},  // the load that follows reads player-a's cloud copy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    SvcScene s({.id = "player-a"});
    s.Play();
    s.data->local_save_data_.owner_id_ = c.owner;
    // Raised by hand, so that finding it lowered afterwards can only be the work of the sign-in.
    BadUserController::Instance()->IsBadUser = true;
    s.manager->Login();
    EXPECT_TRUE(s.manager->IsLogin());
    EXPECT_EQ(s.Reloaded(), c.reload);
    // A reload takes this device's settings as stored again.
    EXPECT_EQ(s.data->local_save_data_.connected_longin_, !c.reload);
    EXPECT_FALSE(BadUserController::Instance()->IsBadUser) << "the bad-user check ran";
    if (!c.reload) {
      EXPECT_EQ(s.data->local_save_data_.owner_id_, c.owner_after);
    }

    // Signed in already: nothing more happens.
    s.Play();
    // Gold was set afresh just before this, because the player-b row left it at -1 and would still
    // count as reloaded.
    s.manager->Login();
    EXPECT_FALSE(s.Reloaded());
    EXPECT_EQ(s.cloud->sign_in_requests_, 1);
  }
}

TEST(GameSvcMgrTest, AFailedSignInChangesNothing) {
  SvcScene s({.id = "player-a", .sign_in_fails = true});
  s.Play();
  // An owner other than the account would cause a reload if the sign-in succeeded, so untouched
  // gold shows that a failure stops before the owner rule.
  s.data->local_save_data_.owner_id_ = "player-b";
  s.manager->Login();
  EXPECT_FALSE(s.manager->IsLogin());
  EXPECT_FALSE(s.data->local_save_data_.connected_longin_);
  EXPECT_FALSE(s.Reloaded());
  EXPECT_EQ(s.manager->GetIDGameSvc(), "");
}

TEST(GameSvcMgrTest, LogoutSignsOutOnlyWhenSignedIn) {
  SvcScene s({.id = "player-a"});
  s.data->local_save_data_.connected_longin_ = true;  // as a last run left it
  s.manager->Logout();
  EXPECT_TRUE(s.data->local_save_data_.connected_longin_) << "signed out already: nothing changes";

  s.manager->Login([](bool) {});
  EXPECT_EQ(s.manager->GetIDGameSvc(), "player-a");
  EXPECT_EQ(s.manager->GetEMailGameSvc(), "player-a@example.org");
  s.manager->Logout();
  EXPECT_FALSE(s.manager->IsLogin());
  EXPECT_FALSE(s.data->local_save_data_.connected_longin_);
  for (const std::string& text : {s.manager->GetIDGameSvc(), s.manager->GetNameGameSvc(), s.manager->GetEMailGameSvc(),
                                  s.manager->GetImageGameSvc()})
    EXPECT_EQ(text, "");
}

TEST(GameSvcMgrTest, CloudWritesLeaveTheStoresFlags) {
  struct Case {
    const char* name;
    bool signed_in;
    bool valid_record;
    bool service_fails;
    bool written;  // reached the service
    bool failed;
  } cases[] = {
      {"signed out", false, true, false, false, true},
      {"no progress to write", true, false, false, false, true},
      {"refused", true, true, true, true, true},
      {"written", true, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SvcScene s({.id = "player-a", .cloud_write_fails = c.service_fails});
    if (c.signed_in) s.manager->Login([](bool) {});
    s.data->current_game_data_.vailde_data = c.valid_record;
    // Cleared first, so that a flag found set below was set by these two saves.
    s.data->saved_info_data_ = s.data->saved_modules_data_ = s.data->saved_data_fail_ = false;
    s.manager->SaveGameData();
    s.manager->SaveModuleData();
    // Both flags are set in each row, failed or not: they say that a save has ended, and only
    // saved_data_fail_ tells how.
    EXPECT_TRUE(s.data->saved_info_data_);
    EXPECT_TRUE(s.data->saved_modules_data_);
    EXPECT_EQ(s.data->saved_data_fail_, c.failed);
    // One write for the info and one for the modules. The refused row also counts 2, since its
    // writes reached the service before failing.
    EXPECT_EQ(s.cloud->cloud_writes_, c.written ? 2 : 0);
  }
}

TEST(GameSvcMgrTest, ACloudSaveCarriesTheProgresssPlayTime) {
  SvcScene s({.id = "player-a"});
  s.manager->Login([](bool) {});
  s.data->current_game_data_.vailde_data = true;
  s.data->current_game_data_.play_time_ = 10;  // this run's: a reassemble sets it back to 0
  // In seconds, while the service takes milliseconds: 7,200 becomes 7,200,000. Had the 10 of
  // play_time_ been added, the result would be 7,210,000.
  s.data->current_game_data_.accumulate_play_time_ = 7'200;
  s.manager->SaveGameData();
  ASSERT_EQ(s.cloud->written_played_ms_.size(), 1u);
  EXPECT_EQ(s.cloud->written_played_ms_[0], 7'200'000);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the rest of the text open.
  EXPECT_EQ(s.cloud->written_descriptions_[0].rfind("Saved game at ", 0), 0u);
}

TEST(GameSvcMgrTest, ACloudReadWhileSignedOutAnswersAsFailedSoNoLoadWaits) {
  // The cloud copy has text, so an empty result below means it was not fetched, rather than that
  // there was nothing to fetch.
  SvcScene s({.id = "player-a", .info_text = R"({"gold_":9})"});
  s.manager->LoadSavedPhoneData();
  EXPECT_TRUE(s.data->IsLoadedSaveData());
  EXPECT_EQ(s.data->game_info_data_, "");
  EXPECT_EQ(s.cloud->cloud_reads_, 0);
}

// What a cloud read hands the store, seen where the store acts on it: the
// progress of a first sign-in here becomes the account's only when the read
// succeeded, even when the saved game was there and empty.
TEST(GameSvcMgrTest, AnExistingEmptySavedGameIsAnEmptyTextThatWasRead) {
  struct Case {
    bool read_fails;
    const char* owner_after;
  } cases[] = {{false, "player-a"}, {true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read_fails);
    SvcScene s({.id = "player-a", .cloud_read_fails = c.read_fails});
    s.manager->Login([](bool) {});
    // Emptied after the sign-in, so that the load meets progress without an owner, as on a first
    // sign-in.
    s.data->local_save_data_.owner_id_ = "";
    s.data->LoadSavedGameData();
    ASSERT_TRUE(s.data->IsLoadedSaveData());
    // The text is empty in both rows and cannot tell a good read from a failed one; the owner id
    // checked next can.
    EXPECT_EQ(s.data->game_info_data_, "");
    EXPECT_EQ(s.data->local_save_data_.owner_id_, c.owner_after);
  }
}

}  // namespace
