#pragma once

#include <vector>

#include "platform/Messaging.h"

namespace platform {

// The desktop's messaging and authentication: no push network, so the one
// registration token is made here and handed to the token handlers; the
// authentication accepts any non-empty code or e-mail and password and
// answers with a user derived from it. Every call writes a diagnostic line.
class DesktopMessaging : public Messaging {
 public:
  void SetTokenRegistrationOnInitEnabled(bool enabled) override;
  bool TokenRegistrationOnInitEnabled() const override { return register_on_init_; }
  void SubscribeTokenReceived(TokenHandler handler) override;
  void SubscribeMessageReceived(MessageHandler handler) override;
  void CheckDependencies(std::function<void(const std::string& status)> done) override;

  void SignInWithGameServiceCode(const std::string& code, AuthDone done) override;
  void CreateUserWithEmail(const std::string& email, const std::string& password, AuthDone done) override;
  void SignOut() override;
  void LogLoginEvent() override;

  // Hands a message to the subscribers, as the push network would.
  void Deliver(const PushMessage& message);

 private:
  bool register_on_init_ = false;
  std::vector<TokenHandler> token_handlers_;
  std::vector<MessageHandler> message_handlers_;
};

}  // namespace platform
