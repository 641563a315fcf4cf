/*
 * Runs push messaging and sign-in through the platform's messaging object, logging how each step
 * ends. For the games-service route, GameSvc_Login must first have stored authCode, which
 * PushAuthSignIn_GameSvc then hands over; the e-mail route takes its credentials from the
 * settings. Both routes finish in SignedIn, and the UserData it stores is what PushAuthSignOut
 * looks for. Answers arrive later through callbacks, and those that touch this component hold a
 * Ref to it and do nothing once it is gone.
 */
#include "services/PushAuthSDKScript.h"

#include "data/Settings.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "services/GameSvcMgr.h"

void PushAuthSDKScript::InitializeGameSvc() {
  engine::Log::Info("PushAuth: initializing the games service");
  if (auto* service = GameSvcMgr::Existing()) service->InitializeGameSvc();
}

void PushAuthSDKScript::GameSvc_Login() {
  auto* service = GameSvcMgr::Existing();
  if (!service) {
    engine::Log::Error("PushAuth: games service sign-in failed: no games service");
    return;
  }
  // The answer may come after this component is destroyed, so the callback keeps a Ref and tests
  // it instead of capturing a bare pointer.
  service->Login([self = engine::Ref<PushAuthSDKScript>(this)](bool ok) {
    PushAuthSDKScript* me = self.Get();
    if (!me) return;
    // Looked up again because the service found before the call may be gone by the time the answer
    // arrives; that case is logged as a failure.
    auto* svc = GameSvcMgr::Existing();
    if (ok && svc) {
      // Written only on success, so a failed sign-in leaves an earlier code in place.
      me->authCode = svc->GetServerAuthCode();
      engine::Log::Info("PushAuth: games service sign-in succeeded");
    } else {
      engine::Log::Error("PushAuth: games service sign-in failed: the service refused or could not be reached");
    }
  });
}

void PushAuthSDKScript::PrintTokens() {
  const auto* service = GameSvcMgr::Existing();
  engine::Log::Info(std::string("PushAuth: signed in to the games service: ") +
                    (service && service->IsLogin() ? "yes" : "no"));
}

// The pointer is borrowed from the messaging singleton and must not be deleted here.
void PushAuthSDKScript::InitializeAuth() { auth = &platform::Messaging::Get(); }

void PushAuthSDKScript::PushMsg_Init() {
  platform::Messaging& messaging = platform::Messaging::Get();
  messaging.SetTokenRegistrationOnInitEnabled(true);
  messaging.SubscribeTokenReceived(
      [self = engine::Ref<PushAuthSDKScript>(this)](const std::string& s, const std::string& t) {
        if (auto* me = self.Get()) me->OnTokenReceived(s, t);
      });
  messaging.SubscribeMessageReceived(
      [self = engine::Ref<PushAuthSDKScript>(this)](const std::string& s, const platform::PushMessage& m) {
        if (auto* me = self.Get()) me->OnMessageReceived(s, m);
      });
}

void PushAuthSDKScript::PushAuthInit() {
  // This callback uses nothing of the component, so unlike the others it needs no Ref.
  platform::Messaging::Get().CheckDependencies([](const std::string& status) {
    if (status != "Available")
      engine::Log::Error("PushAuth: could not resolve all dependencies: " + status);
    else
      engine::Log::Info("PushAuth: dependencies available");
  });
}

// Only a completed sign-in changes UserData; after a cancelled or failed one the previous user, if
// there was one, stays stored.
void PushAuthSDKScript::SignedIn(platform::AuthOutcome outcome, const platform::AuthUser& user,
                                 const std::string& error) {
  switch (outcome) {
    case platform::AuthOutcome::Cancelled:
      engine::Log::Error("PushAuth: SignInWithCredentialAsync was canceled.");
      return;
    case platform::AuthOutcome::Faulted:
      engine::Log::Error("PushAuth: SignInWithCredentialAsync encountered an error: " + error);
      return;
    case platform::AuthOutcome::Completed:
      UserData = user;
      engine::Log::Info("PushAuth: user signed in successfully: " + user.display_name + " (" + user.user_id + ")");
      return;
  }
}

void PushAuthSDKScript::PushAuthSignIn_GameSvc() {
  // Sign-out sets auth back to null, so each sign-in fetches it again when needed.
  if (!auth) InitializeAuth();
  auth->SignInWithGameServiceCode(
      authCode, [self = engine::Ref<PushAuthSDKScript>(this)](platform::AuthOutcome o, const platform::AuthUser& u,
                                                              const std::string& e) {
        if (auto* me = self.Get()) me->SignedIn(o, u, e);
      });
}

void PushAuthSDKScript::PushAuthSignIn_Email() {
  if (!auth) InitializeAuth();
  const Settings& settings = Settings::Get();
  auth->CreateUserWithEmail(settings.auth_email, settings.auth_password,
                            [self = engine::Ref<PushAuthSDKScript>(this)](
                                platform::AuthOutcome o, const platform::AuthUser& u, const std::string& e) {
                              if (auto* me = self.Get()) me->SignedIn(o, u, e);
                            });
}

void PushAuthSDKScript::PushAuthSignOut() {
  // UserData is the mark of being signed in: without it the call leaves auth and loginToken
  // untouched.
  if (!UserData) return;
  // Has to come before auth is cleared below, as the sign-out goes through that pointer. authCode
  // is not cleared with the rest.
  if (auth) auth->SignOut();
  UserData.reset();
  auth = nullptr;
  loginToken.clear();
}

// Logs that a token arrived but neither stores it nor prints its value.
void PushAuthSDKScript::OnTokenReceived(const std::string& /*sender*/, const std::string& /*token*/) {
  engine::Log::Info("PushAuth: received a registration token");
}

void PushAuthSDKScript::OnMessageReceived(const std::string& sender, const platform::PushMessage& e) {
  engine::Log::Info("PushAuth: received a new message from: " + sender);
  // One filled field is enough to log both lines; a message carrying only data skips them and logs
  // just its pairs.
  if (!e.title.empty() || !e.body.empty()) {
    engine::Log::Info("PushAuth: title: " + e.title);
    engine::Log::Info("PushAuth: body: " + e.body);
  }
  for (const auto& [key, value] : e.data) engine::Log::Info("PushAuth: " + key + ": " + value);
}

// Sets the same flag that PushMsg_Init turns on. The state lives in the messaging service, where
// GetPushAllimState reads it back, so no copy here can fall out of step.
void PushAuthSDKScript::PushAllimState(bool State_) {
  platform::Messaging::Get().SetTokenRegistrationOnInitEnabled(State_);
}

bool PushAuthSDKScript::GetPushAllimState() const {
  return platform::Messaging::Get().TokenRegistrationOnInitEnabled();
}
