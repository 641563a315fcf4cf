// Achievements, leaderboards, the banned list and the gem server's flows in
// the game, against the real games service in this process.
#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "flow/Game_Manager.h"
#include "platform/ServiceClient.h"
#include "service/Admin.h"
#include "services/BadUserController.h"
#include "services/GameSvcMgr.h"
#include "services/InAppPurchaser.h"
#include "tests/board/BoardTestScene.h"
#include "tests/support/InProcessService.h"
#include "tests/support/ServerClock.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// One request as the service received it, with the game time in seconds at which it was sent.
struct Sent {
  double time;
  std::string path;
  std::string body;
};

class RewardsFlowTest : public ::testing::Test {
 protected:
  // The order matters: the service is opened before the scene, and the scene and its clock exist
  // before the transport that ties them together is built.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zorvik-rewards-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and pattern
    // holds the real name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    url_ = "sqlite:" + (dir_ / "service.db").string();
    OpenService();
    scene_ = std::make_unique<BoardTestScene>();
    clock_ = std::make_unique<ServerClock>(*scene_->engine);
    ASSERT_TRUE(Time_Manager::IsReady());
    // This override holds for the whole process, so TearDown has to take it back.
    engine::Device::OverrideReachability(engine::NetworkReachability::ViaLocalAreaNetwork);
    // The scene's own (its first frame may have made them already).
    games_ = GameSvcMgr::Instance();
    bad_ = BadUserController::Instance();
    Game_Manager::Instance()->active_play_game_ = true;
    // Runs with the service's response in hand, so the request has already taken effect there.
    // Returning true withholds the answer from the game. With lose_count_ at 1 only the first
    // answer on lose_path_ is lost and the retry gets through. The call is recorded either way.
    observer_ = [this](const platform::ServiceCall& call, const service::Response&) {
      sent_.push_back({scene_->engine->GameTime(), call.path, call.body});
      if (call.path == lose_path_ && lose_count_ > 0) {
        --lose_count_;
        return true;
      }
      return false;
    };
    games_->UseService(std::make_unique<platform::ServiceClient>(
        std::make_unique<InProcessTransport>(*scene_->engine, *service_, &observer_), dir_ / "device_credential"));
    scene_->engine->Frame();
    purchaser_ = scene_->board->inapp_purchaser_.Get();
    ASSERT_NE(purchaser_, nullptr);
  }
  // The clock and the scene go before the service, because the clock uses the scene's engine and
  // the scene's transport refers to the service. Clearing the directory comes last, once the
  // database is no longer in use, and the error code keeps a failed removal from throwing.
  void TearDown() override {
    clock_.reset();
    scene_.reset();
    service_.reset();
    engine::Device::OverrideReachability(std::nullopt);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void OpenService() {
    service::Options o;
    o.db_url = url_;
    o.achievements_json = engine::Resources::LoadText("Data/Achievements").value_or("");
    // The lowest costs libsodium accepts keep password hashing from slowing down every test.
    o.password_opslimit = crypto_pwhash_OPSLIMIT_MIN;
    o.password_memlimit = crypto_pwhash_MEMLIMIT_MIN;
    std::string error;
    service_ = service::Service::Open(o, &error);
    ASSERT_NE(service_, nullptr) << error;
  }
  // Opens the same database beside the running service, so a ban or a reservation made here is
  // seen by the service's next answer.
  std::unique_ptr<service::Admin> Admin() {
    std::string error;
    auto admin = service::Admin::Open(url_, &error);
    EXPECT_NE(admin, nullptr) << error;
    return admin;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene_->engine->Frame();
  }
  // Answers arrive while frames run, so each step steps up to 20 frames until its callback has
  // come. A failed ASSERT leaves only this helper, which is why callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  void SignIn(const std::string& email = "") {
    bool done = false, ok = false;
    games_->Login([&](bool result) {
      done = true;
      ok = result;
    });
    for (int i = 0; i < 20 && !done; ++i) Frames(1);
    ASSERT_TRUE(ok);
    if (!email.empty()) {
      done = false;
      games_->Service()->LinkEmail(email, "password-1", [&](bool result, const std::string&) {
        done = true;
        ok = result;
      });
      for (int i = 0; i < 20 && !done; ++i) Frames(1);
      ASSERT_TRUE(ok);
      // The account's e-mail is read at sign-in.
      games_->Service()->SignOut();
      done = false;
      games_->Login([&](bool) { done = true; });
      for (int i = 0; i < 20 && !done; ++i) Frames(1);
      ASSERT_EQ(games_->GetEMailGameSvc(), email);
    }
  }
  AchievementsMgr* Achievements() { return AchievementsMgr::Instance(); }
  void LoadAchievements() {
    Achievements()->LoadAchievements();
    for (int i = 0; i < 20 && !Achievements()->achievements_loaded_; ++i) Frames(1);
    ASSERT_TRUE(Achievements()->achievements_loaded_);
  }
  // What the service holds for the signed-in player.
  json HeldAchievement(const std::string& id) {
    json found;
    games_->Service()->Request("GET", "/v1/achievements", "", [&](int status, const std::string& body) {
      EXPECT_EQ(status, 200) << body;
      const json list = json::parse(body);
      for (const auto& a : list["achievements"])
        if (a["id"] == id) found = a;
    });
    for (int i = 0; i < 5 && found.is_null(); ++i) Frames(1);
    EXPECT_FALSE(found.is_null()) << id;
    return found;
  }
  // Matches the full path, so reading the list at /v1/achievements does not count as a report on a
  // single achievement. The order of sending is kept.
  std::vector<Sent> SentTo(const std::string& path) const {
    std::vector<Sent> out;
    for (const auto& s : sent_)
      if (s.path == path) out.push_back(s);
    return out;
  }
  // A reference to the saved balance itself, which can differ from what the board shows: a banned
  // player keeps the gems but sees 0.
  int64_t& Gems() { return scene_->Game().gem_; }

  fs::path dir_;
  std::string url_;
  std::unique_ptr<service::Service> service_;
  std::unique_ptr<BoardTestScene> scene_;
  std::unique_ptr<ServerClock> clock_;
  GameSvcMgr* games_ = nullptr;
  BadUserController* bad_ = nullptr;
  InAppPurchaser* purchaser_ = nullptr;
  InProcessTransport::Observer observer_;
  std::vector<Sent> sent_;
  std::string lose_path_;
  int lose_count_ = 0;
};

TEST_F(RewardsFlowTest, AchievementsReportWholePercentsHiddenOnesOnlyWhenDoneAndAFailedReportAgain) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(LoadAchievements());
  AchievementsMgr* a = Achievements();
  Frames(2);  // the first step checks the saved progress
  // Three fast charges toward a target of 10: 10, 20, 30 % reach the service one by one.
  for (double want : {10.0, 20.0, 30.0}) {
    // One step is 1 of 10, so 10 %, for the first achievement and 1 of 100 for the hidden one,
    // which therefore stands at 3 % after the loop.
    a->IncAchievement(AchievementType::Battery_Change);
    Frames(3);
    EXPECT_DOUBLE_EQ(HeldAchievement("zorvik_ach_fast_charge_10")["percent"].get<double>(), want);
  }
  // The hidden one of target 100 stands at 3 % and is not reported.
  EXPECT_DOUBLE_EQ(a->uncompleted_achievements["zorvik_ach_fast_charge_100"].Current_Percent, 3.0);
  EXPECT_DOUBLE_EQ(HeldAchievement("zorvik_ach_fast_charge_100")["percent"].get<double>(), 0.0);
  EXPECT_EQ(HeldAchievement("zorvik_ach_fast_charge_100")["hidden"], true);

  // "Same gold" (hidden) completes only at exactly 777, and then is reported at 100 %.
  scene_->board->Current_Have_Gold(776);
  // Values on both sides of 777 must leave it at 0, so neither "at least" nor "at most" would
  // pass.
  Frames(3);
  EXPECT_DOUBLE_EQ(HeldAchievement("zorvik_ach_lucky_777")["percent"].get<double>(), 0.0);
  scene_->board->Current_Have_Gold(778);
  Frames(3);
  EXPECT_DOUBLE_EQ(HeldAchievement("zorvik_ach_lucky_777")["percent"].get<double>(), 0.0);
  scene_->board->Current_Have_Gold(777);
  Frames(3);
  // Compares the whole entry, which also shows that the service no longer calls it hidden once it
  // is completed.
  EXPECT_EQ(HeldAchievement("zorvik_ach_lucky_777"),
            (json{{"id", "zorvik_ach_lucky_777"}, {"percent", 100.0}, {"completed", true}, {"hidden", false}}));
  EXPECT_TRUE(a->uncompleted_achievements["zorvik_ach_lucky_777"].Completed);

  // A report whose answer fails keeps what the game believes is held, so it goes again.
  lose_path_ = "/v1/achievements/zorvik_ach_fast_charge_10";
  lose_count_ = 1;
  a->IncAchievement(AchievementType::Battery_Change);
  Frames(6);
  const auto reports = SentTo("/v1/achievements/zorvik_ach_fast_charge_10");
  // Three reports from the loop, the fourth whose answer was lost and its repetition. Both of the
  // last two carry 40 %.
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(json::parse(reports[3].body)["percent"], 40.0);
  EXPECT_EQ(json::parse(reports[4].body)["percent"], 40.0);
  // Percent_Completed is what the game believes the service holds, so it moves to 40 only after a
  // report was answered. Current_Percent, checked above, is the game's own progress.
  EXPECT_DOUBLE_EQ(a->uncompleted_achievements["zorvik_ach_fast_charge_10"].Percent_Completed, 40.0);
}

TEST_F(RewardsFlowTest, ALeaderboardPassSendsOnlyTheValuesThatGrew) {
  scene_->Game().total_accumulate_techinical_point_ = 120;
  scene_->Game().active_repair_count_ = 4;
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(LoadAchievements());
  const std::string tp = "/v1/leaderboards/zorvik_leaderboard_tp/scores",
                    repairs = "/v1/leaderboards/zorvik_leaderboard_repairs/scores",
                    boosters = "/v1/leaderboards/zorvik_leaderboard_boosters/scores";
  // Long enough for the first pass but well short of the second, so each value that grew has gone
  // out exactly once.
  scene_->Run(8);  // the first pass
  ASSERT_EQ(SentTo(tp).size(), 1u);
  EXPECT_EQ(json::parse(SentTo(tp)[0].body)["score"], 120);
  EXPECT_EQ(SentTo(repairs).size(), 1u);
  EXPECT_EQ(SentTo(boosters).size(), 0u) << "0 never grew";
  EXPECT_FALSE(Achievements()->leaderboard_update_);
  // The next pass, 60 s on: TP and repairs did not grow and are not sent again
  // (only the play time, which grows while playing).
  scene_->Run(70);
  EXPECT_EQ(SentTo(tp).size(), 1u);
  EXPECT_EQ(SentTo(repairs).size(), 1u);
  EXPECT_EQ(SentTo("/v1/leaderboards/zorvik_leaderboard_play_time/scores").size(), 2u);
  // From 4 to 5: the value has grown past the one sent before, so the next pass sends it again.
  scene_->Game().active_repair_count_ = 5;
  scene_->Run(70);
  EXPECT_EQ(SentTo(repairs).size(), 2u);
  // The scores stand on the service's board.
  json board;
  games_->Service()->Request("GET", "/v1/leaderboards/zorvik_leaderboard_repairs", "",
                             [&](int, const std::string& body) { board = json::parse(body); });
  Frames(2);
  EXPECT_EQ(board["player"]["score"], 5);
  // The only player on this new database, hence the first rank.
  EXPECT_EQ(board["player"]["rank"], 1);
}

TEST_F(RewardsFlowTest, ABannedPlayerHasNoGemsAndSendsNothingEvenAfterSigningInAgain) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  const std::string id = games_->GetIDGameSvc();
  Admin()->Ban(id, "test");
  // This run's download already happened (before the ban): the next run's list names the player.
  bad_->badusers_downloaded_ = false;
  bad_->Patch();
  Frames(3);
  ASSERT_TRUE(bad_->IsBadUser);
  Gems() = 900;
  EXPECT_EQ(scene_->board->Current_Have_Gem(), 0);
  ASSERT_NO_FATAL_FAILURE(LoadAchievements());
  // Gives the leaderboard and the achievements something to send, so counters that stay at 0 are
  // due to the ban and not to a lack of news.
  scene_->Game().total_accumulate_techinical_point_ = 120;
  Achievements()->IncAchievement(AchievementType::Battery_Change);
  scene_->Run(8);
  EXPECT_EQ(Achievements()->score_reports_, 0);
  EXPECT_EQ(Achievements()->achievement_reports_, 0);
  // Signing out and in again must not lift the ban, and the 70 s run below covers another
  // leaderboard pass.
  games_->Logout();
  ASSERT_NO_FATAL_FAILURE(SignIn());
  bad_->CheckBadUser();
  EXPECT_TRUE(bad_->IsBadUser);
  EXPECT_EQ(scene_->board->Current_Have_Gem(), 0);
  scene_->Run(70);
  EXPECT_EQ(Achievements()->score_reports_, 0);
  EXPECT_EQ(Gems(), 900) << "the gems are kept, only not shown or spent";
}

TEST_F(RewardsFlowTest, TwoGrantsQueueFourReportsSentOneBySecondAndTheTagsNameTheOrigin) {
  // The gems are reserved for an e-mail address, so the account needs one before the game asks.
  ASSERT_NO_FATAL_FAILURE(SignIn("me@example.com"));
  auto admin = Admin();
  admin->ReserveGems("me@example.com", 500);
  admin->SetEventGems(300);
  scene_->Play();  // the restore and, 10 s after it, the event
  // Read before any grant has arrived, so it is the balance to which 500 and 300 are added.
  const int64_t start = Gems();
  scene_->Run(30);
  EXPECT_EQ(Gems(), start + 500 + 300);
  const auto reports = SentTo("/api/proc.asp");
  ASSERT_EQ(reports.size(), 4u);  // each grant's amount and the new total
  // The order is amount then total for each grant: 500 tagged RESTORE, start + 500, the event's
  // amount tagged EVENT_GEM, start + 800.
  EXPECT_NE(reports[0].body.find("uid=RESTORE"), std::string::npos) << reports[0].body;
  EXPECT_NE(reports[0].body.find("jewel=500"), std::string::npos) << reports[0].body;
  EXPECT_NE(reports[1].body.find("jewel=" + std::to_string(start + 500)), std::string::npos) << reports[1].body;
  EXPECT_NE(reports[2].body.find("uid=EVENT_GEM"), std::string::npos) << reports[2].body;
  EXPECT_NE(reports[3].body.find("jewel=" + std::to_string(start + 800)), std::string::npos) << reports[3].body;
  // The tiny allowance covers rounding in the sums of frame times, so a gap of exactly one second
  // passes.
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].time - reports[i - 1].time, 1.0 - 1e-9) << i;
  EXPECT_EQ(purchaser_->QueuedReports(), 0u);

  // The next start: nothing reserved (no consume asked), the event already claimed (no claim sent).
  sent_.clear();
  scene_->board->PlayBoard(false);
  scene_->Run(30);
  EXPECT_EQ(SentTo("/api/jewel.asp").size(), 2u);
  EXPECT_EQ(SentTo("/api/jewel_del.asp").size(), 0u);
  EXPECT_EQ(SentTo("/api/eventJewelCnt.asp").size(), 1u);
  EXPECT_EQ(SentTo("/api/eventJewelProc.asp").size(), 0u);
  EXPECT_EQ(Gems(), start + 800);

  // A total past 2,147,483,647 goes as its low 32 bits (and whole beside them).
  sent_.clear();
  // 5,000,000,000 - 4,294,967,296 = 705,032,704, the value expected in jewel, while jewel64
  // carries the full number.
  purchaser_->UpdateChangeGem(5'000'000'000LL, "");
  Frames(3);
  ASSERT_EQ(SentTo("/api/proc.asp").size(), 1u);
  EXPECT_NE(SentTo("/api/proc.asp")[0].body.find("jewel=705032704&jewel64=5000000000"), std::string::npos);
}

TEST_F(RewardsFlowTest, EachGrantIsCreditedOnceWhicheverSingleAnswerIsLost) {
  for (const char* lost : {"/api/jewel.asp", "/api/jewel_del.asp", "/api/eventJewelCnt.asp", "/api/eventJewelProc.asp"}) {
    SCOPED_TRACE(lost);
    // Each lost answer gets a new directory, database and scene. The first round discards what the
    // framework's own SetUp made, and the last is cleaned up by its TearDown.
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(SignIn("me@example.com"));
    auto admin = Admin();
    admin->ReserveGems("me@example.com", 500);
    admin->SetEventGems(300);
    // Set only after the sign-in and the reservations, so the answer lost is the first one on this
    // path once play begins.
    lose_path_ = lost;
    lose_count_ = 1;
    scene_->Play();
    const int64_t start = Gems();
    scene_->Run(30);
    // Then two more starts, as after restarts: whatever was lost is asked again, never paid twice.
    for (int start_again = 0; start_again < 2; ++start_again) {
      scene_->board->PlayBoard(false);
      scene_->Run(30);
    }
    // An exact sum catches both errors: a grant that never arrived and one credited twice after
    // its answer was lost.
    EXPECT_EQ(Gems(), start + 500 + 300);
    // No claim may remain in the save once both grants are settled.
    EXPECT_TRUE(scene_->Game().gem_restore_claim_.empty());
    EXPECT_TRUE(scene_->Game().gem_event_claim_.empty());
  }
}

TEST_F(RewardsFlowTest, TheFirstStartsGiftIsPaidOnceAnnouncedSavedAndReported) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  // Zero marks the gift as not yet given, so the next Play counts as the first start.
  scene_->Game().reward_event_value_ = 0;
  const int64_t before = Gems();
  scene_->Play();
  EXPECT_EQ(Gems(), before + 7111);
  EXPECT_TRUE(scene_->normal->IsShown());
  // The gift queues a single report with the new total, unlike the restore and event grants, which
  // send the amount as well.
  EXPECT_EQ(purchaser_->QueuedReports(), 1u);
  scene_->Run(3);
  ASSERT_EQ(SentTo("/api/proc.asp").size(), 1u);
  EXPECT_NE(SentTo("/api/proc.asp")[0].body.find("jewel=" + std::to_string(before + 7111)), std::string::npos);
  scene_->board->PlayBoard(false);
  EXPECT_EQ(Gems(), before + 7111) << "the flag is set: no second gift";
  // Kinds that do not pay, and an empty grant.
  Event_Manager* events = scene_->events;
  // These kinds leave the balance alone even with an amount of 100, and a restore of 0 changes
  // nothing either.
  for (RewardGem kind : {RewardGem::first, RewardGem::reassemble}) events->RewardGem(kind, 100);
  events->RewardGem(RewardGem::restore, 0);
  EXPECT_EQ(Gems(), before + 7111);
  // An empty event grant must not move the flag, which still holds the value set by the first
  // start's gift.
  events->RewardEventGem(RewardEventGem::lovely, 0);
  EXPECT_EQ(scene_->Game().reward_event_value_, static_cast<int64_t>(RewardEventGem::sohot));
}

}  // namespace
