// Achievements, leaderboards, the banned list and the gem server's requests, on each back end.
#include "service/Admin.h"
#include "service/Database.h"
#include "tests/service/ServiceHarness.h"

using nlohmann::json;

// Plays the clients of the reward requests on each storage back end, while an Admin opened on the
// same storage plays the administrator. Player makes the accounts, with or without an e-mail, and
// Gem sends form posts as the player whose token it is given. What the Admin changes has to show
// in the next answer of the running service. A lost answer is played by sending the same claim key
// again and comparing the two replies.
template <class B>
class RewardsTest : public ServiceTest<B> {
 protected:
  // A signed-in player with an e-mail linked; its token.
  std::string Player(const std::string& device, const std::string& email, std::string* id = nullptr) {
    const std::string token = this->SignIn(device, "secret-of-sixteen-bytes", id);
    // An empty address leaves the account without an e-mail, which some tests need. The check is
    // an EXPECT because an ASSERT returns without a value, which a function returning a string
    // does not allow.
    if (!email.empty())
      EXPECT_EQ(this->Call("POST", "/v1/account/email", json{{"email", email}, {"password", "password-1"}}.dump(), token)
                    .status,
                200);
    return token;
  }
  Reply Gem(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields,
            const std::string& token) {
    return this->Call("POST", "/api/" + path, this->Form(fields), token);
  }
  // Works on the storage beside the running service, so a test can change reservations, events and
  // bans between two requests.
  std::unique_ptr<service::Admin> OpenAdmin() {
    std::string error;
    auto admin = service::Admin::Open(this->url_, &error);
    EXPECT_NE(admin, nullptr) << error;
    return admin;
  }
};
TYPED_TEST_SUITE(RewardsTest, Backends, BackendNames);

TYPED_TEST(RewardsTest, AchievementsAreListedAndAReportNeverLowersWhatIsHeld) {
  const std::string token = this->Player("phone-1", "");
  const Reply fresh = this->Call("GET", "/v1/achievements", "", token);
  ASSERT_EQ(fresh.status, 200);
  EXPECT_EQ(fresh.body["achievements"],
            (json::array({{{"id", "ach_open"}, {"percent", 0.0}, {"completed", false}, {"hidden", false}},
                          {{"id", "ach_secret"}, {"percent", 0.0}, {"completed", false}, {"hidden", true}}})));

  // percent is a json value so that a call can pass a fraction or a whole number. The answer
  // carries the percentage held after the report, not the one sent.
  auto report = [&](const std::string& id, const json& percent) {
    return this->Call("POST", "/v1/achievements/" + id, json{{"percent", percent}}.dump(), token);
  };
  EXPECT_EQ(report("ach_open", 30.5).body["percent"], 30.5);
  EXPECT_EQ(report("ach_open", 20).body["percent"], 30.5);  // lower: kept
  const Reply done = report("ach_secret", 100);
  EXPECT_EQ(done.body["completed"], true);
  const json list = this->Call("GET", "/v1/achievements", "", token).body["achievements"];
  EXPECT_EQ(list[0]["percent"], 30.5);
  // Completing a hidden achievement also reveals it: hidden was true in the fresh list and is
  // false now.
  EXPECT_EQ(list[1], (json{{"id", "ach_secret"}, {"percent", 100.0}, {"completed", true}, {"hidden", false}}));
  // Another player holds nothing of it.
  EXPECT_EQ(this->Call("GET", "/v1/achievements", "", this->Player("phone-2", "")).body["achievements"][0]["percent"],
            0.0);

  // The percentage must be a JSON number from 0 to 100, so 101, -1 and the string "50" are
  // refused. An unknown id is 404 even though its body is valid.
  for (const auto& [id, body, status] : std::vector<std::tuple<std::string, std::string, int>>{
           {"ach_unknown", R"({"percent":5})", 404},
           {"ach_open", R"({"percent":101})", 400},
           {"ach_open", R"({"percent":-1})", 400},
           {"ach_open", R"({"percent":"50"})", 400},
           {"ach_open", R"([1])", 400}})
    EXPECT_EQ(this->Call("POST", "/v1/achievements/" + id, body, token).status, status) << id << " " << body;
  EXPECT_EQ(this->Call("GET", "/v1/achievements").status, 401);
}

TYPED_TEST(RewardsTest, TwoPlayersStandOnALeaderboardInTheOrderOfTheirScoresAndABannedOneOnNone) {
  std::string a_id, b_id, c_id;
  const std::string a = this->Player("phone-a", "", &a_id);
  const std::string b = this->Player("phone-b", "bee@example.com", &b_id);
  const std::string c = this->Player("phone-c", "", &c_id);
  const std::string board = "/v1/leaderboards/zorvik_leaderboard_tp";
  // The answer to a score is the player's best so far, so after 70 a score of 60 still reports 70.
  auto submit = [&](const std::string& token, std::int64_t score) {
    return this->Call("POST", board + "/scores", json{{"score", score}}.dump(), token);
  };
  EXPECT_EQ(submit(a, 50).body["best"], 50);
  EXPECT_EQ(submit(b, 70).body["best"], 70);
  EXPECT_EQ(submit(b, 60).body["best"], 70);  // the best stays
  // This score needs more than 32 bits, so a back end that cut it down would fail here or in the
  // ranking below.
  EXPECT_EQ(submit(c, 9'000'000'000'000LL).body["best"], 9'000'000'000'000LL);

  const Reply seen = this->Call("GET", board, "", a);
  ASSERT_EQ(seen.status, 200);
  std::vector<std::pair<std::string, std::int64_t>> top;
  // The array's order is the ranking, so the pairs are collected as they come and not sorted
  // before the comparison.
  for (const auto& e : seen.body["top"]) top.emplace_back(e["account_id"], e["score"]);
  EXPECT_EQ(top, (std::vector<std::pair<std::string, std::int64_t>>{
                     {c_id, 9'000'000'000'000LL}, {b_id, 70}, {a_id, 50}}));
  EXPECT_EQ(seen.body["player"]["rank"], 3);
  // Three players stand on the board, but "around" holds two: it lists the neighbours with their
  // ranks and leaves out the player who asks.
  ASSERT_EQ(seen.body["around"].size(), 2u);
  EXPECT_EQ(seen.body["around"][0]["rank"], 1);
  EXPECT_EQ(seen.body["around"][1]["account_id"], b_id);
  EXPECT_EQ(seen.body["around"][1]["rank"], 2);
  // A board the player has no score on is no error. The board is answered with a null player.
  EXPECT_EQ(this->Call("GET", "/v1/leaderboards/zorvik_leaderboard_repairs", "", a).body["player"], nullptr);

  // Banned by e-mail and by id: on no board, and no new score taken.
  auto admin = this->OpenAdmin();
  admin->Ban(" Bee@Example.com", "cheater");
  admin->Ban(c_id, "");
  const Reply after = this->Call("GET", board, "", a);
  ASSERT_EQ(after.body["top"].size(), 1u);
  // Banned players are left out before ranks are given, so a moves from 3 to 1 and has no
  // neighbours left.
  EXPECT_EQ(after.body["player"]["rank"], 1);
  EXPECT_EQ(after.body["around"], json::array());
  // A banned player may still read the board but has no place on it, despite the 70 held there.
  // Only the new score is refused.
  EXPECT_EQ(this->Call("GET", board, "", b).body["player"], nullptr);
  EXPECT_EQ(submit(b, 80).status, 403);
  const Reply list = this->Call("GET", "/plomwick/zorvik/badusers_aos.json");
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.body["badusers_"].size(), 2u);
  EXPECT_TRUE(list.body["badusers_"].dump().find("bee@example.com") != std::string::npos) << list.body.dump();

  EXPECT_TRUE(admin->Unban("BEE@example.com"));
  EXPECT_FALSE(admin->Unban("BEE@example.com"));
  // b is back without submitting anything, so the ban hid the score and did not delete it. c is
  // still banned, hence two entries and not three.
  EXPECT_EQ(this->Call("GET", board, "", a).body["top"].size(), 2u);

  EXPECT_EQ(this->Call("GET", "/v1/leaderboards/nope", "", a).status, 404);
  for (const char* body : {R"({"score":-1})", R"({"score":1.5})", R"({"score":"1"})", R"({})"})
    EXPECT_EQ(this->Call("POST", board + "/scores", body, a).status, 400) << body;
  EXPECT_EQ(this->Call("GET", board).status, 401);
}

TYPED_TEST(RewardsTest, EveryGemRequestWantsASessionAndNamesOnlyItsOwnPlayer) {
  std::string me_id, other_id;
  const std::string me = this->Player("phone-me", "me@example.com", &me_id);
  const std::string other = this->Player("phone-other", "other@example.com", &other_id);
  auto admin = this->OpenAdmin();
  admin->ReserveGems("me@example.com", 500);
  admin->SetEventGems(300);

  // All five requests get the same set of fields, enough for a proper call, so what is refused
  // here is the lack of a token.
  for (const char* path : {"proc.asp", "jewel.asp", "jewel_del.asp", "eventJewelCnt.asp", "eventJewelProc.asp"})
    EXPECT_EQ(this->Gem(path, {{"uid", me_id}, {"email", "me@example.com"}, {"jewel", "1"}}, "").status, 401)
        << path;
  // The other player's token, naming me: refused, and nothing of mine moves.
  EXPECT_EQ(this->Gem("jewel.asp", {{"uid", "me@example.com"}}, other).status, 403);
  EXPECT_EQ(this->Gem("jewel_del.asp", {{"uid", "me@example.com"}}, other).status, 403);
  EXPECT_EQ(this->Gem("eventJewelCnt.asp", {{"uid", me_id}}, other).status, 403);
  EXPECT_EQ(this->Gem("eventJewelProc.asp", {{"uid", me_id}, {"jewel", "300"}}, other).status, 403);
  EXPECT_EQ(this->Gem("proc.asp", {{"uid", me_id}, {"email", "me@example.com"}, {"jewel", "1"}}, other).status, 403);
  // One matching field is not enough. With the other player's token, its own e-mail beside my id
  // is refused, and so is its own id beside my e-mail; only the pair that is wholly its own gets
  // through.
  EXPECT_EQ(this->Gem("proc.asp", {{"uid", me_id}, {"email", "other@example.com"}, {"jewel", "1"}}, other).status, 403);
  EXPECT_EQ(this->Gem("proc.asp", {{"uid", other_id}, {"email", "me@example.com"}, {"jewel", "1"}}, other).status, 403);
  EXPECT_EQ(this->Gem("proc.asp", {{"uid", other_id}, {"email", "other@example.com"}, {"jewel", "1"}}, other).status,
            200);
  // The reservation is still whole after the refused jewel_del.asp, and "false" below says that
  // the refused event claim was not booked to me.
  EXPECT_EQ(this->Gem("jewel.asp", {{"uid", "me@example.com"}}, me).body["jewel"], 500);
  EXPECT_EQ(this->Gem("eventJewelCnt.asp", {{"uid", me_id}}, me).body["message"], "false");

  EXPECT_EQ(this->Gem("jewel.asp", {}, me).status, 400);
  EXPECT_EQ(this->Call("GET", "/api/jewel.asp", "", me).status, 405);
  // "%zz" is no percent escape, as z is not a hexadecimal digit. Such a form is refused as a
  // whole.
  EXPECT_EQ(this->Call("POST", "/api/jewel.asp", "uid=%zz", me).status, 400);
}

TYPED_TEST(RewardsTest, ARestoreIsPaidOnceWhateverAnswerIsLost) {
  const std::string me = this->Player("phone-me", "me@example.com");
  auto admin = this->OpenAdmin();
  // ReserveGems returns the new total, not the amount just added: 200, then 500. The spelling of
  // the address does not split the sum.
  EXPECT_EQ(admin->ReserveGems("ME@example.com", 200), 200);
  EXPECT_EQ(admin->ReserveGems("me@example.com", 300), 500);  // reservations add up

  // Asking only reads the reservation. jewel_del.asp takes it, and takes all of it at once.
  const Reply asked = this->Gem("jewel.asp", {{"uid", "me@example.com"}}, me);
  EXPECT_EQ(asked.body["message"], "sucess");
  EXPECT_EQ(asked.body["jewel"], 500);
  const Reply taken = this->Gem("jewel_del.asp", {{"uid", "me@example.com"}, {"claim", "k1"}}, me);
  EXPECT_EQ(taken.body, (json{{"message", "sucess"}, {"jewel", 500}}));
  // Its answer lost, the same claim again: the same answer, nothing more taken.
  EXPECT_EQ(this->Gem("jewel_del.asp", {{"uid", "me@example.com"}, {"claim", "k1"}}, me).body, taken.body);
  EXPECT_EQ(this->Gem("jewel.asp", {{"uid", "me@example.com"}}, me).body["jewel"], 0);
  // A new key cannot draw on a reservation that is gone. The repeat above got its 500 because k1
  // had been answered before, not because gems were left.
  EXPECT_EQ(this->Gem("jewel_del.asp", {{"uid", "me@example.com"}, {"claim", "k2"}}, me).body["message"], "empty");
  // A claim key of the form only.
  EXPECT_EQ(this->Gem("jewel_del.asp", {{"uid", "me@example.com"}, {"claim", "a b"}}, me).status, 400);
  // Without a claim key (the plain form) it is consumed once too.
  admin->ReserveGems("me@example.com", 7);
  // Without a key a repeat cannot be told from a new request, so the second call gets "empty" and
  // not the first answer again.
  EXPECT_EQ(this->Gem("jewel_del.asp", {{"uid", "me@example.com"}}, me).body["jewel"], 7);
  EXPECT_EQ(this->Gem("jewel_del.asp", {{"uid", "me@example.com"}}, me).body["message"], "empty");
  // An account without an e-mail has no reservation to ask for.
  EXPECT_EQ(this->Gem("jewel.asp", {{"uid", "me@example.com"}}, this->Player("phone-2", "")).status, 403);
}

TYPED_TEST(RewardsTest, AConnectionEventIsClaimedOncePerPlayer) {
  std::string me_id;
  const std::string me = this->Player("phone-me", "", &me_id);
  // The uid "event" asks for the gems of the current event instead of a reservation, so this
  // player needs no e-mail. With no event the count is 0.
  EXPECT_EQ(this->Gem("jewel.asp", {{"uid", "event"}}, me).body["jewel"], 0);
  EXPECT_EQ(this->Gem("eventJewelProc.asp", {{"uid", me_id}, {"jewel", "300"}}, me).body["message"], "no_event");
  auto admin = this->OpenAdmin();
  EXPECT_EQ(admin->SetEventGems(300).jewel, 300);
  EXPECT_EQ(this->Gem("jewel.asp", {{"uid", "event"}}, me).body["jewel"], 300);
  // The claim must name the amount now offered. 299 against 300 is answered with "changed" and the
  // current amount, and it does not use up the claim: the next request, with 300, succeeds.
  EXPECT_EQ(this->Gem("eventJewelProc.asp", {{"uid", me_id}, {"jewel", "299"}}, me).body,
            (json{{"message", "changed"}, {"jewel", 300}}));
  const Reply claimed = this->Gem("eventJewelProc.asp", {{"uid", me_id}, {"jewel", "300"}, {"claim", "e1"}}, me);
  EXPECT_EQ(claimed.body, (json{{"message", "sucess"}, {"jewel", 300}}));
  EXPECT_EQ(this->Gem("eventJewelCnt.asp", {{"uid", me_id}}, me).body["message"], "true");
  // Its answer lost: the same claim answers the same again, even once the event has moved on.
  EXPECT_EQ(this->Gem("eventJewelProc.asp", {{"uid", me_id}, {"jewel", "300"}, {"claim", "e1"}}, me).body,
            claimed.body);
  // Under another key the repeat is a second claim on the same event, so it is turned down.
  EXPECT_EQ(this->Gem("eventJewelProc.asp", {{"uid", me_id}, {"jewel", "300"}, {"claim", "e2"}}, me).body["message"],
            "already");
  // A new event may be claimed again.
  admin->SetEventGems(50);
  EXPECT_EQ(this->Gem("eventJewelCnt.asp", {{"uid", me_id}}, me).body["message"], "false");
  // The key e1 is recognised before the amount is compared, or this would be "changed", as the
  // event now offers 50. The replay leaves the new event unclaimed, so e3 can still take it.
  EXPECT_EQ(this->Gem("eventJewelProc.asp", {{"uid", me_id}, {"jewel", "300"}, {"claim", "e1"}}, me).body["jewel"],
            300);
  EXPECT_EQ(this->Gem("eventJewelProc.asp", {{"uid", me_id}, {"jewel", "50"}, {"claim", "e3"}}, me).body["message"],
            "sucess");
}

TYPED_TEST(RewardsTest, AGemCountIsRecordedWithItsWhole64Bits) {
  std::string me_id;
  const std::string me = this->Player("phone-me", "me@example.com", &me_id);
  std::string error;
  auto db = service::Database::Open(this->url_, 1, &error);
  ASSERT_NE(db, nullptr) << error;
  // The recorded total is read straight from the storage, because the reply to proc.asp holds only
  // a message.
  service::RewardStore store(*db);
  // 5,000,000,000 gems: its low 32 bits are 705,032,704.
  EXPECT_EQ(this->Gem("proc.asp", {{"uid", me_id}, {"email", "me@example.com"}, {"jewel", "705032704"},
                                   {"jewel64", "5000000000"}},
                      me)
                .body,
            (json{{"message", "sucess"}}));
  // 705,032,704 plus 2 to the 32nd, 4,294,967,296, makes 5,000,000,000. The two fields agree, and
  // the wide one is what must be kept.
  EXPECT_EQ(store.LastGemTotal(me_id), 5'000'000'000LL);
  // The plain form: the low 32 bits are all there is.
  this->now_ += 1;
  EXPECT_EQ(this->Gem("proc.asp", {{"uid", me_id}, {"email", "me@example.com"}, {"jewel", "-1"}}, me).status, 200);
  // The narrow field is read as signed: -1 stays -1 and does not become 4,294,967,295.
  EXPECT_EQ(store.LastGemTotal(me_id), -1);
  // A tagged report (a grant's amount) is not a total; it names its tag as uid.
  this->now_ += 1;
  EXPECT_EQ(this->Gem("proc.asp", {{"uid", "RESTORE"}, {"email", "me@example.com"}, {"jewel", "500"}}, me).status,
            200);
  // The 500 was accepted, yet the last total is still the -1 from before. Taking a grant for a
  // total would give 500 here.
  EXPECT_EQ(store.LastGemTotal(me_id), -1);
  // Each row breaks one rule: 2147483648 is one more than a signed 32-bit number holds, "12x" has
  // a letter after its digits, and a jewel of 1 does not match the low 32 bits of a jewel64 of 2.
  for (const auto& fields : std::vector<std::vector<std::pair<std::string, std::string>>>{
           {{"uid", me_id}, {"email", "me@example.com"}, {"jewel", "2147483648"}},
           {{"uid", me_id}, {"email", "me@example.com"}, {"jewel", "12x"}},
           {{"uid", me_id}, {"email", "me@example.com"}, {"jewel", "1"}, {"jewel64", "2"}}})
    EXPECT_EQ(this->Gem("proc.asp", fields, me).status, 400) << fields.back().second;
}
