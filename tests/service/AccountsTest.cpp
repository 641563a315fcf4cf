// Sign-in, sessions and the sign-in limits, on each storage back end.
#include <thread>

#include "service/Database.h"
#include "tests/service/ServiceHarness.h"

using nlohmann::json;

// Sends requests to the service inside the test process and checks sign-in by device and by
// e-mail, the life of sessions, and the waits after failed attempts. The tests move time by adding
// to now_ instead of sleeping, which makes expiry and waits exact to the millisecond. Most
// requests go through the harness's helpers; the concurrency test and the header check call
// service_->Handle directly, and the test of stored secrets reads the tables through a database
// opened beside the service.
template <class B>
class AccountsTest : public ServiceTest<B> {};
TYPED_TEST_SUITE(AccountsTest, Backends, BackendNames);

TYPED_TEST(AccountsTest, DeviceSignInCreatesTheAccountOnceAndChecksTheSecret) {
  const std::string body = json{{"device_id", "phone-1"}, {"secret", "a-secret-long-enough"}}.dump();
  const Reply first = this->Call("POST", "/v1/auth/device", body);
  ASSERT_EQ(first.status, 200) << first.body.dump();
  EXPECT_EQ(first.body.value("created", false), true);
  const std::string token = first.body["token"], account = first.body["account_id"];
  EXPECT_EQ(token.size(), 64u);
  // 30 days are 2,592,000,000 ms, more than a signed 32-bit int holds. The leading 30LL makes the
  // whole product 64 bits wide.
  EXPECT_EQ(first.body["expires_at_ms"], this->now_ + 30LL * 24 * 3600 * 1000);

  // The same body again finds the account instead of making one: same account_id, no "created"
  // key, and a token of its own for the new session.
  const Reply again = this->Call("POST", "/v1/auth/device", body);
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.body["account_id"], account);
  EXPECT_FALSE(again.body.contains("created"));
  EXPECT_NE(again.body["token"], token);

  // Only the case of the last letter differs, so the secret has to be compared exactly. A known
  // device with a wrong secret must be refused, not given a new account.
  const Reply wrong =
      this->Call("POST", "/v1/auth/device", json{{"device_id", "phone-1"}, {"secret", "a-secret-long-enougH"}}.dump());
  EXPECT_EQ(wrong.status, 401);
  EXPECT_FALSE(wrong.body.contains("token"));

  // The same secret under another device id leads to another account, so the id alone picks the
  // account and the secret only proves it.
  std::string other;
  this->SignIn("phone-2", "a-secret-long-enough", &other);
  EXPECT_NE(other, account);

  const Reply me = this->Call("GET", "/v1/account", "", token);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.body["id"], account);
  EXPECT_EQ(me.body["email"], "");
  EXPECT_FALSE(me.body["display_name"].get<std::string>().empty());
  EXPECT_TRUE(me.body.contains("picture_url"));
}

TYPED_TEST(AccountsTest, BadSignInBodiesGetAJsonError) {
  const std::string long_id(129, 'a');
  // A row that spoils one field keeps the other one valid, so the refusal can come only from the
  // field it is about.
  const struct {
    const char* path;
    std::string body;
  } cases[] = {
      {"/v1/auth/device", ""},
      {"/v1/auth/device", "{"},
      {"/v1/auth/device", "[]"},
      {"/v1/auth/device", "\"text\""},
      {"/v1/auth/device", R"({"secret":"a-secret-long-enough"})"},
      {"/v1/auth/device", R"({"device_id":"d"})"},
      {"/v1/auth/device", R"({"device_id":5,"secret":"a-secret-long-enough"})"},
      {"/v1/auth/device", R"({"device_id":"d","secret":"short"})"},
      {"/v1/auth/device", R"({"device_id":"","secret":"a-secret-long-enough"})"},
      {"/v1/auth/device", R"({"device_id":"a/b","secret":"a-secret-long-enough"})"},
      {"/v1/auth/device", R"({"device_id":"a b","secret":"a-secret-long-enough"})"},
      {"/v1/auth/device", json{{"device_id", long_id}, {"secret", "a-secret-long-enough"}}.dump()},
      {"/v1/auth/device", json{{"device_id", "d"}, {"secret", std::string(257, 's')}}.dump()},
      {"/v1/auth/device", "{\"device_id\":\"d\",\"secret\":\"a-secret-long-enou\xff\"}"},
      {"/v1/auth/email", R"({"email":"a@b.c"})"},
      {"/v1/auth/email", R"({"email":"no-at-sign","password":"password"})"},
      {"/v1/auth/email", R"({"email":"two@@at.signs","password":"password"})"},
      {"/v1/auth/email", R"({"email":"sp ace@b.c","password":"password"})"},
      {"/v1/auth/email", R"({"email":"a@b.c","password":"short"})"},
      {"/v1/auth/email", R"({"email":"a@b.c","password":7})"},
  };
  // The row with \xff is written out by hand because it is not valid UTF-8, and json::dump() would
  // throw on such a string instead of producing a body.
  for (const auto& c : cases) {
    const Reply r = this->Call("POST", c.path, c.body);
    EXPECT_EQ(r.status, 400) << c.path << " " << c.body;
  }
  // None of them made an account or counted as a wrong password.
  EXPECT_EQ(this->Call("POST", "/v1/auth/email", R"({"email":"a@b.c","password":"password"})").status, 401);
}

TYPED_TEST(AccountsTest, EverySignedInRequestNeedsALiveSession) {
  const std::string token = this->SignIn("phone-1");
  const struct {
    const char* method;
    const char* path;
    const char* body;
  } requests[] = {
      {"GET", "/v1/account", ""},
      {"GET", "/v1/saves/zorvik_info_data", ""},
      {"PUT", "/v1/saves/zorvik_info_data", R"({"data":"x","played_time_ms":1})"},
      {"POST", "/v1/account/email", R"({"email":"a@b.c","password":"password"})"},
      {"POST", "/v1/account/device", R"({"device_id":"phone-9","secret":"a-secret-long-enough"})"},
  };
  // As long as a real token, so its shape alone does not give it away. The case token + "0"
  // catches a lookup that compares only the beginning.
  const std::string unknown(64, 'a');
  for (const auto& r : requests) {
    for (const std::string& t : {std::string(), std::string("not-a-token"), unknown, token + "0"}) {
      EXPECT_EQ(this->Call(r.method, r.path, r.body, t).status, 401) << r.method << " " << r.path << " token " << t;
    }
    // Only 401 is ruled out, because the other outcome depends on the request: the save is read
    // here before the PUT further down the table has stored one. These calls take effect, so the
    // PUT does store a save.
    service::Request lowercase{r.method, r.path, {{"authorization", "bearer " + token}}, r.body, "127.0.0.1"};
    EXPECT_NE(this->service_->Handle(lowercase).status, 401) << "header names and the scheme are case-blind";
  }

  // A session lives 30 days to the millisecond.
  this->now_ += 30LL * 24 * 3600 * 1000 - 1;
  EXPECT_EQ(this->Call("GET", "/v1/account", "", token).status, 200);
  // The session ends at the instant of expiry itself, not one millisecond after it. The request
  // just before did not prolong it either.
  this->now_ += 1;
  EXPECT_EQ(this->Call("GET", "/v1/account", "", token).status, 401);

  // Sign-out revokes the session it carries and no other; a second one changes nothing.
  const std::string a = this->SignIn("phone-1"), b = this->SignIn("phone-1");
  EXPECT_EQ(this->Call("POST", "/v1/auth/logout", "", a).status, 200);
  EXPECT_EQ(this->Call("GET", "/v1/account", "", a).status, 401);
  EXPECT_EQ(this->Call("GET", "/v1/account", "", b).status, 200);
  // Logout still accepts a revoked token, which the account request above refuses, so a client may
  // repeat a sign-out whose answer it lost. Without a token it is 401.
  EXPECT_EQ(this->Call("POST", "/v1/auth/logout", "", a).status, 200);
  EXPECT_EQ(this->Call("POST", "/v1/auth/logout").status, 401);
}

TYPED_TEST(AccountsTest, SecretsAreStoredOnlyAsHashes) {
  const std::string secret = "device-secret-0123456789", password = "correct horse battery";
  const std::string token = this->SignIn("phone-1", secret);
  ASSERT_EQ(
      this->Call("POST", "/v1/account/email", json{{"email", "p@example.org"}, {"password", password}}.dump(), token)
          .status,
      200);
  // Signing in by e-mail yields a second token, so tokens from both ways of signing in are
  // searched for below.
  const std::string email_token =
      this->Call("POST", "/v1/auth/email", json{{"email", "p@example.org"}, {"password", password}}.dump())
          .body.value("token", "");
  ASSERT_FALSE(email_token.empty());

  std::string error;
  // Opens the service's own storage a second time, to read the raw rows and not what the service
  // would answer.
  auto db = service::Database::Open(this->url_, 1, &error);
  ASSERT_NE(db, nullptr) << error;
  // The line break after each cell keeps two neighbours from joining into a text that neither of
  // them holds.
  std::string everything;
  db->With([&](service::Connection& c) {
    for (const char* sql : {"SELECT token_hash, account_id FROM sessions", "SELECT device_id, secret_hash FROM devices",
                            "SELECT email, password_hash FROM emails"})
      for (const auto& row : c.Run(sql).rows)
        for (const auto& cell : row) everything += cell + "\n";
  });
  // Proves that the rows were really read. With no rows at all, the searches for secrets below
  // would pass without showing anything.
  EXPECT_NE(everything.find("p@example.org"), std::string::npos);
  for (const std::string& s : {secret, password, token, email_token})
    EXPECT_EQ(everything.find(s), std::string::npos) << s;
}

TYPED_TEST(AccountsTest, ASecondInstallSignsInByEmailAndTakesItsDeviceAlong) {
  std::string account_a;
  const std::string first = this->SignIn("install-1", "secret-of-install-1", &account_a);
  ASSERT_EQ(this->Put(first, "zorvik_info_data", "progress of A", 5000).status, 200);
  ASSERT_EQ(this->Call("POST", "/v1/account/email",
                       json{{"email", "  Player@Example.COM "}, {"password", "pass-word-1"}}.dump(), first)
                .status,
            200);
  EXPECT_EQ(this->Call("GET", "/v1/account", "", first).body["email"], "player@example.com");

  // The second install starts with an account of its own, then signs in by e-mail.
  std::string account_b;
  const std::string second = this->SignIn("install-2", "secret-of-install-2", &account_b);
  EXPECT_NE(account_b, account_a);
  // An address that belongs to A cannot be taken by another account, and the attempt must not
  // replace its password: the sign-in that follows still uses A's.
  EXPECT_EQ(this->Call("POST", "/v1/account/email",
                       json{{"email", "player@example.com"}, {"password", "other-pw-1"}}.dump(), second)
                .status,
            409);
  const Reply by_email =
      this->Call("POST", "/v1/auth/email", json{{"email", "PLAYER@example.com"}, {"password", "pass-word-1"}}.dump());
  ASSERT_EQ(by_email.status, 200);
  EXPECT_EQ(by_email.body["account_id"], account_a);
  const std::string token_a = by_email.body["token"];
  EXPECT_EQ(this->Get(token_a, "zorvik_info_data").body["data"], "progress of A");

  // It attaches its device, proven by the device's secret, so later starts land on A.
  EXPECT_EQ(this->Call("POST", "/v1/account/device",
                       json{{"device_id", "install-2"}, {"secret", "not-the-secret-of-it"}}.dump(), token_a)
                .status,
            409);
  ASSERT_EQ(this->Call("POST", "/v1/account/device",
                       json{{"device_id", "install-2"}, {"secret", "secret-of-install-2"}}.dump(), token_a)
                .status,
            200);
  // The same device id and secret led to account B at the start of this test. After the attachment
  // they must lead to A.
  std::string later;
  this->SignIn("install-2", "secret-of-install-2", &later);
  EXPECT_EQ(later, account_a);
  // install-3 has never signed in, so there is no stored secret to prove. It is registered under A
  // with the secret given here, and its first sign-in then lands on A instead of making an
  // account.
  EXPECT_EQ(this->Call("POST", "/v1/account/device",
                       json{{"device_id", "install-3"}, {"secret", "secret-of-install-3"}}.dump(), token_a)
                .status,
            200);
  this->SignIn("install-3", "secret-of-install-3", &later);
  EXPECT_EQ(later, account_a);

  // Changing the e-mail frees the old one.
  ASSERT_EQ(this->Call("POST", "/v1/account/email",
                       json{{"email", "new@example.com"}, {"password", "pass-word-2"}}.dump(), token_a)
                .status,
            200);
  // The second link replaced A's address and password instead of adding to them, so the old pair
  // is refused like an unknown one.
  EXPECT_EQ(
      this->Call("POST", "/v1/auth/email", json{{"email", "player@example.com"}, {"password", "pass-word-1"}}.dump())
          .status,
      401);
  EXPECT_EQ(this->Call("POST", "/v1/auth/email", json{{"email", "new@example.com"}, {"password", "pass-word-2"}}.dump())
                .status,
            200);
}

TYPED_TEST(AccountsTest, WrongPasswordsAreLimitedPerAccount) {
  const std::string token = this->SignIn("phone-1");
  ASSERT_EQ(this->Call("POST", "/v1/account/email", R"({"email":"a@b.c","password":"right-password"})", token).status,
            200);
  const std::string wrong = R"({"email":"a@b.c","password":"wrong-password"})";
  const std::string right = R"({"email":"a@b.c","password":"right-password"})";
  // Each guess from its own address, so only the account's limit is at work.
  int address = 0;
  auto from_new_address = [&](const std::string& body) {
    return this->Call("POST", "/v1/auth/email", body, "", "10.0.0." + std::to_string(++address));
  };
  // Five failures cost nothing. The sixth, the first one in the loop below, is still answered with
  // 401 but starts the first wait.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(from_new_address(wrong).status, 401) << i;
  // Then each failure locks the account for twice as long: 1 s, 2 s, 4 s...
  for (std::int64_t wait_ms : {1000, 2000, 4000}) {
    EXPECT_EQ(from_new_address(wrong).status, 401);
    // The answer gives the wait twice: in milliseconds in the body and in whole seconds in the
    // header, so 2000 goes with "2".
    const Reply locked = from_new_address(right);  // even the right password waits
    ASSERT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body["retry_after_ms"], wait_ms);
    ASSERT_EQ(locked.headers.size(), 1u);
    EXPECT_EQ(locked.headers[0], (std::pair<std::string, std::string>("Retry-After", std::to_string(wait_ms / 1000))));
    // Requests refused during the wait do not prolong it. After two of them it still ends exactly
    // wait_ms after the failure, and the next wrong password is judged again with 401.
    this->now_ += wait_ms - 1;
    EXPECT_EQ(from_new_address(right).status, 429);
    this->now_ += 1;
  }
  EXPECT_EQ(from_new_address(right).status, 200);
  // A success starts the count again.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(from_new_address(wrong).status, 401) << i;
  // Had the count stayed at eight, the first of these five failures would have locked the account
  // again, and the right password would get 429 here.
  EXPECT_EQ(from_new_address(right).status, 200);
}

TYPED_TEST(AccountsTest, FailedSignInsAreLimitedPerAddress) {
  this->SignIn("phone-1", "the-right-secret-1");
  const std::string guess = R"({"device_id":"phone-1","secret":"a-wrong-secret-12"})";
  const std::string unknown_email = R"({"email":"who@b.c","password":"some-password"})";
  // Even turns try an unknown e-mail and odd turns a wrong device secret. Both kinds feed one
  // count for the address, ten of each making the twenty that are free.
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(
        this->Call("POST", i % 2 ? "/v1/auth/device" : "/v1/auth/email", i % 2 ? guess : unknown_email, "", "192.0.2.7")
            .status,
        401)
        << i;
  this->now_ += 1;
  // The twenty-first failure is still judged, and it starts the wait of 1000 ms that the next
  // request, with the right secret, runs into.
  EXPECT_EQ(this->Call("POST", "/v1/auth/device", guess, "", "192.0.2.7").status, 401);
  const Reply limited = this->Call("POST", "/v1/auth/device",
                                   R"({"device_id":"phone-1","secret":"the-right-secret-1"})", "", "192.0.2.7");
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.body["retry_after_ms"], 1000);
  // Another address is not held back, and the first may go on once the wait is over.
  EXPECT_EQ(
      this->Call("POST", "/v1/auth/device", R"({"device_id":"phone-1","secret":"the-right-secret-1"})", "", "192.0.2.8")
          .status,
      200);
  // By now phone-1 has had eleven wrong secrets, yet it signed in from the other address at once:
  // the wait belongs to the address, not to the device.
  this->now_ += 1000;
  EXPECT_EQ(
      this->Call("POST", "/v1/auth/device", R"({"device_id":"phone-1","secret":"the-right-secret-1"})", "", "192.0.2.7")
          .status,
      200);
}

TYPED_TEST(AccountsTest, ConcurrentFirstSignInsOfOneDeviceMakeOneAccount) {
  constexpr int kThreads = 8;
  // Each thread writes only the elements at its own index, and they are read after the join, so no
  // lock is needed.
  std::vector<std::string> accounts(kThreads);
  std::vector<int> statuses(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      service::Request r{
          "POST", "/v1/auth/device", {}, R"({"device_id":"shared","secret":"a-secret-long-enough"})", "127.0.0.1"};
      const service::Response answer = this->service_->Handle(r);
      statuses[i] = answer.status;
      // Parsing with exceptions turned off matters in a thread, where an exception that escapes
      // would end the whole test program.
      auto body = json::parse(answer.body, nullptr, false);
      if (answer.status == 200) accounts[i] = body["account_id"];
    });
  for (auto& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    // The status has to be checked too: if all the sign-ins failed, the accounts would all be
    // empty strings and compare equal.
    EXPECT_EQ(statuses[i], 200);
    EXPECT_EQ(accounts[i], accounts[0]);
  }
}
