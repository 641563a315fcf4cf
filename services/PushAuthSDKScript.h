#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "platform/Messaging.h"

// The messaging and authentication service's own controls: dependency
// check, sign-in with the games service's code or the configured e-mail,
// sign-out, and the push token and message handlers. No game code calls it;
// its operations can be bound to controls. Codes, tokens and passwords are
// never logged.
class PushAuthSDKScript : public engine::Component {
 public:
  std::string authCode;                        // the games service's code; empty at start
  platform::Messaging* auth = nullptr;         // from InitializeAuth
  std::optional<platform::AuthUser> UserData;  // the signed-in user
  std::string loginToken;                      // empty at start and after sign-out

  void InitializeGameSvc();
  void GameSvc_Login();
  void PrintTokens();
  void InitializeAuth();
  void PushMsg_Init();
  void PushAuthInit();
  void PushAuthSignIn_GameSvc();
  void PushAuthSignIn_Email();
  void PushAuthSignOut();
  void OnTokenReceived(const std::string& sender, const std::string& token);
  void OnMessageReceived(const std::string& sender, const platform::PushMessage& e);
  void PushAllimState(bool State_);
  bool GetPushAllimState() const;

 private:
  // The end of either sign-in.
  void SignedIn(platform::AuthOutcome outcome, const platform::AuthUser& user, const std::string& error);
};
