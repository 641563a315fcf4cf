#pragma once

// A messaging and authentication service for tests: a known token, a chosen
// dependency status and chosen sign-in outcomes; it registers no secret with
// the log, so whatever shows there was logged by the game itself. Installed
// for as long as it lives.

#include <string>
#include <vector>

#include "platform/Messaging.h"

class TestMessaging : public platform::Messaging {
 public:
  std::string token = "TOKEN-abcdef-0123456789";
  std::string dependency_status = "Available";
  platform::AuthOutcome outcome = platform::AuthOutcome::Completed;
  platform::AuthUser user{"Mina", "user-42"};
  std::string error = "network down";
  std::vector<std::string> codes;  // codes the sign-ins were given
  int sign_outs = 0;
  int login_events = 0;
  bool registration = false;

  TestMessaging() { Install(this); }
  ~TestMessaging() override { Install(nullptr); }

  void SetTokenRegistrationOnInitEnabled(bool enabled) override { registration = enabled; }
  bool TokenRegistrationOnInitEnabled() const override { return registration; }
  void SubscribeTokenReceived(TokenHandler handler) override {
    if (registration) handler("test", token);
  }
  void SubscribeMessageReceived(MessageHandler handler) override { message_handlers.push_back(handler); }
  void CheckDependencies(std::function<void(const std::string&)> done) override { done(dependency_status); }
  void SignInWithGameServiceCode(const std::string& code, AuthDone done) override {
    codes.push_back(code);
    done(outcome, user, error);
  }
  void CreateUserWithEmail(const std::string& email, const std::string&, AuthDone done) override {
    codes.push_back(email);
    done(outcome, user, error);
  }
  void SignOut() override { ++sign_outs; }
  void LogLoginEvent() override { ++login_events; }

  std::vector<MessageHandler> message_handlers;
};
