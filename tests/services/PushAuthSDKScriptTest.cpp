// The messaging and authentication controls: what each sign-in outcome
// leaves and logs, and that no code, token or password reaches the log.

#include <gtest/gtest.h>

#include <string>

#include "data/Settings.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "services/GameSvcMgr.h"
#include "services/PushAuthSDKScript.h"
#include "tests/support/TestGamesService.h"
#include "tests/support/TestMessaging.h"

namespace {

class PushAuthSDKScriptTest : public ::testing::Test {
 protected:
  // The log is shared by the whole process, so it is cleared for each test, and TearDown has to
  // switch the echo back on for the tests that follow.
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    games = engine.GetScene().CreateObject("GameSvcMgr")->AddComponent<GameSvcMgr>();
    cloud = UseTestService(*games, {.id = "player-a"});
    script = engine.GetScene().CreateObject("PushAuthSDKScript")->AddComponent<PushAuthSDKScript>();
  }
  void TearDown() override { engine::Log::SetEcho(true); }

  // Needs the whole line and its level to match. The secrecy checks use Log::Contains instead,
  // because a code or token could stand anywhere within a line.
  static bool Logged(const std::string& text, engine::LogLevel level) {
    for (const auto& line : engine::Log::Recent())
      if (line.text == text && line.level == level) return true;
    return false;
  }

  TestMessaging messaging;
  engine::Engine engine;
  GameSvcMgr* games = nullptr;
  TestGamesService* cloud = nullptr;
  PushAuthSDKScript* script = nullptr;
};

TEST_F(PushAuthSDKScriptTest, TheGamesServiceCodeSignsInWithoutShowingTheCode) {
  script->PrintTokens();
  EXPECT_TRUE(Logged("PushAuth: signed in to the games service: no", engine::LogLevel::Info));
  script->GameSvc_Login();
  EXPECT_TRUE(Logged("PushAuth: games service sign-in succeeded", engine::LogLevel::Info));
  // The checks below compare and search for this code, so they say something only if the login
  // really delivered one.
  ASSERT_FALSE(script->authCode.empty());
  script->PrintTokens();
  EXPECT_TRUE(Logged("PushAuth: signed in to the games service: yes", engine::LogLevel::Info));

  script->PushAuthSignIn_GameSvc();
  ASSERT_EQ(messaging.codes.size(), 1u);
  // The code must reach the authentication service unchanged, while the last check of the test
  // makes sure no log line contains it.
  EXPECT_EQ(messaging.codes[0], script->authCode);
  ASSERT_TRUE(script->UserData);
  EXPECT_EQ(script->UserData->user_id, "user-42");
  EXPECT_TRUE(Logged("PushAuth: user signed in successfully: Mina (user-42)", engine::LogLevel::Info));
  EXPECT_FALSE(engine::Log::Contains(script->authCode));
}

// Both ways of signing in are run against both failures. They share one log line per outcome, and
// neither may touch the user from an earlier sign-in.
TEST_F(PushAuthSDKScriptTest, ACancelledOrFaultedSignInLogsAndKeepsTheUser) {
  struct Case {
    platform::AuthOutcome outcome;
    const char* line;
  } cases[] = {
      {platform::AuthOutcome::Cancelled, "PushAuth: SignInWithCredentialAsync was canceled."},
      {platform::AuthOutcome::Faulted, "PushAuth: SignInWithCredentialAsync encountered an error: network down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Set by hand, so that a user wrongly cleared or replaced by the failed attempt would show.
    script->UserData = platform::AuthUser{"Earlier", "user-1"};
    messaging.outcome = c.outcome;
    for (bool by_email : {false, true}) {
      // Cleared for each attempt, or the e-mail sign-in could pass on the line left by the games
      // service one.
      engine::Log::Clear();
      if (by_email)
        script->PushAuthSignIn_Email();
      else
        script->PushAuthSignIn_GameSvc();
      EXPECT_TRUE(Logged(c.line, engine::LogLevel::Error));
      ASSERT_TRUE(script->UserData);
      EXPECT_EQ(script->UserData->user_id, "user-1");
    }
  }
}

TEST_F(PushAuthSDKScriptTest, SignOutClearsOnlyWhenSignedIn) {
  // Without a user the call must not reach the service at all, so the counter stays at 0 and
  // becomes 1 only with the sign-out further down.
  script->PushAuthSignOut();
  EXPECT_EQ(messaging.sign_outs, 0);
  script->InitializeAuth();
  script->PushAuthSignIn_Email();
  ASSERT_TRUE(script->UserData);
  // Gives the sign-out something to clear: the user, the auth object and this token must all be
  // gone afterwards.
  script->loginToken = "kept-token";
  script->PushAuthSignOut();
  EXPECT_EQ(messaging.sign_outs, 1);
  EXPECT_FALSE(script->UserData);
  EXPECT_EQ(script->auth, nullptr);
  EXPECT_EQ(script->loginToken, "");
}

TEST_F(PushAuthSDKScriptTest, MessagingStartUpAndMessagesOnlyLog) {
  // Set before PushAuthInit, which reads the status and logs one that is not usable as an error.
  messaging.dependency_status = "UnavailableUpdaterequired";
  script->PushAuthInit();
  EXPECT_TRUE(
      Logged("PushAuth: could not resolve all dependencies: UnavailableUpdaterequired", engine::LogLevel::Error));
  script->PushMsg_Init();
  EXPECT_TRUE(script->GetPushAllimState());
  EXPECT_TRUE(Logged("PushAuth: received a registration token", engine::LogLevel::Info));
  // The arrival of the token is logged, its value is not.
  EXPECT_FALSE(engine::Log::Contains(messaging.token));
  EXPECT_EQ(script->loginToken, "") << "a push token is no login token";
  script->PushAllimState(false);
  EXPECT_FALSE(script->GetPushAllimState());

  // PushMsg_Init has registered exactly one handler. A second would log each message twice.
  ASSERT_EQ(messaging.message_handlers.size(), 1u);
  // Calls the handler directly, as an incoming message would. The extra data is logged pair by
  // pair, so gift and 5 become "gift: 5".
  messaging.message_handlers[0]("sender-7", {"sender-7", "Hello", "Gems wait", {{"gift", "5"}}});
  EXPECT_TRUE(Logged("PushAuth: received a new message from: sender-7", engine::LogLevel::Info));
  EXPECT_TRUE(Logged("PushAuth: title: Hello", engine::LogLevel::Info));
  EXPECT_TRUE(Logged("PushAuth: body: Gems wait", engine::LogLevel::Info));
  EXPECT_TRUE(Logged("PushAuth: gift: 5", engine::LogLevel::Info));
}

}  // namespace
