#pragma once

#include <functional>
#include <map>
#include <string>

namespace platform {

// A message of the messaging service.
struct PushMessage {
  std::string from;
  std::string title;  // empty when the message carries no notification
  std::string body;
  std::map<std::string, std::string> data;
};

// A user of the authentication service.
struct AuthUser {
  std::string display_name;
  std::string user_id;
};

enum class AuthOutcome { Completed, Cancelled, Faulted };

// The messaging and authentication service: push tokens and messages, a
// dependency check, sign-in with a games-service code or an e-mail, and a
// login analytics event. Tokens, codes and passwords are never logged.
class Messaging {
 public:
  using TokenHandler = std::function<void(const std::string& sender, const std::string& token)>;
  using MessageHandler = std::function<void(const std::string& sender, const PushMessage& message)>;
  using AuthDone = std::function<void(AuthOutcome outcome, const AuthUser& user, const std::string& error)>;

  virtual ~Messaging() = default;

  virtual void SetTokenRegistrationOnInitEnabled(bool enabled) = 0;
  virtual bool TokenRegistrationOnInitEnabled() const = 0;
  virtual void SubscribeTokenReceived(TokenHandler handler) = 0;
  virtual void SubscribeMessageReceived(MessageHandler handler) = 0;
  // `done` gets "Available" or the name of what is missing.
  virtual void CheckDependencies(std::function<void(const std::string& status)> done) = 0;

  virtual void SignInWithGameServiceCode(const std::string& code, AuthDone done) = 0;
  virtual void CreateUserWithEmail(const std::string& email, const std::string& password, AuthDone done) = 0;
  virtual void SignOut() = 0;
  virtual void LogLoginEvent() = 0;

  // The installed service; the desktop one when none was installed.
  static Messaging& Get();
  // Not owned; null goes back to the desktop one.
  static void Install(Messaging* messaging);
};

}  // namespace platform
