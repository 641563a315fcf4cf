/*
 * Answers messaging and sign-in calls locally: the sign-in and dependency callbacks run inside the
 * call that brings them, before it returns. A token handler is called once, at its subscription,
 * and only if registration was switched on beforehand, while message handlers wait in a list that
 * Deliver walks. Signed-in users get an id hashed from the input, so the same input gives the same
 * user.
 */
#include "platform/DesktopMessaging.h"

#include <openssl/sha.h>

#include "engine/Log.h"
#include "platform/DeviceCredential.h"

namespace platform {
namespace {

Messaging* installed = nullptr;

// A stable id that does not show what it was made from.
std::string DerivedId(const std::string& from) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(from.data()), from.size(), digest);
  static const char* hex = "0123456789abcdef";
  std::string out = "user-";
  // Eight digest bytes give 16 hex digits, so an id is 21 characters long with its "user-" prefix.
  for (int i = 0; i < 8; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 15]);
  }
  return out;
}

}  // namespace

Messaging& Messaging::Get() {
  // Serves while nothing is installed. Subscriptions made on it stay with it and do not move to a
  // messaging installed later.
  static DesktopMessaging desktop;
  return installed ? *installed : desktop;
}

void Messaging::Install(Messaging* messaging) { installed = messaging; }

void DesktopMessaging::SetTokenRegistrationOnInitEnabled(bool enabled) {
  register_on_init_ = enabled;
  engine::Log::Info(std::string("messaging: token registration at start ") + (enabled ? "on" : "off"));
}

void DesktopMessaging::SubscribeTokenReceived(TokenHandler handler) {
  if (!handler) return;
  token_handlers_.push_back(handler);
  // Switching the flag on later does not reach handlers already subscribed, since the setter only
  // stores it.
  if (!register_on_init_) return;
  // Registration at start: this install's token, made now and kept secret.
  const std::string token = DeviceCredential::SystemRandomHex(32);
  engine::Log::AddSecret(token);
  handler("desktop", token);
}

void DesktopMessaging::SubscribeMessageReceived(MessageHandler handler) {
  if (handler) message_handlers_.push_back(std::move(handler));
}

void DesktopMessaging::Deliver(const PushMessage& message) {
  for (auto& handler : message_handlers_) handler(message.from, message);
}

void DesktopMessaging::CheckDependencies(std::function<void(const std::string& status)> done) {
  if (done) done("Available");
}

void DesktopMessaging::SignInWithGameServiceCode(const std::string& code, AuthDone done) {
  if (!done) return;
  if (code.empty()) {
    done(AuthOutcome::Faulted, {}, "no games-service code");
    return;
  }
  done(AuthOutcome::Completed, {"Player", DerivedId("code:" + code)}, {});
}

void DesktopMessaging::CreateUserWithEmail(const std::string& email, const std::string& password, AuthDone done) {
  if (!done) return;
  if (email.empty() || password.empty()) {
    done(AuthOutcome::Faulted, {}, "no e-mail address or password configured");
    return;
  }
  // The name ends before the first '@'; without one, find gives npos and substr takes the whole
  // address. The "email:" prefix keeps this id apart from one made from a code with the same text.
  done(AuthOutcome::Completed, {email.substr(0, email.find('@')), DerivedId("email:" + email)}, {});
}

void DesktopMessaging::SignOut() { engine::Log::Info("messaging: signed out of the authentication service"); }

void DesktopMessaging::LogLoginEvent() { engine::Log::Info("analytics: login event"); }

}  // namespace platform
