/*
 * Turns sign-in, account and saved-game operations into JSON requests over a transport and reads
 * the answers back into results. Both sign-ins queue their callback, obtain a token, fetch the
 * account with it and only then store token and account together; that token goes with the later
 * session requests. A 401 on one of those drops the session, so the caller has to sign in again.
 * Answers pass through a guard that discards them once the client is destroyed, which is what lets
 * the callbacks capture `this`.
 */
#include "platform/ServiceClient.h"

#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/JsonFields.h"
#include "engine/Log.h"

namespace platform {
namespace {

// Parses without exceptions: broken text, an array or a bare number all come back as a null value,
// so callers handle one kind of bad answer.
nlohmann::json Parse(const std::string& body) {
  auto json = nlohmann::json::parse(body, nullptr, false);
  return json.is_object() ? json : nlohmann::json();
}

}  // namespace

std::string DescribeFailure(const ServiceAnswer& answer) {
  // Status 0 means no HTTP answer exists, so the transport's error is the only text there is.
  // Otherwise a 409 whose body holds the message "taken" reads "status 409: taken".
  if (answer.status == 0) return answer.error.empty() ? std::string("no answer") : answer.error;
  const auto json = Parse(answer.body);
  std::string text = "status " + std::to_string(answer.status);
  if (const std::string message = engine::JsonText(json, "message"); !message.empty()) text += ": " + message;
  return text;
}

ServiceClient::ServiceClient(std::unique_ptr<ServiceTransport> transport, std::filesystem::path credential_file,
                             DeviceCredential::RandomHex random)
    : transport_(std::move(transport)), credential_file_(std::move(credential_file)), random_(std::move(random)) {}

ServiceClient::~ServiceClient() = default;

void ServiceClient::Call(ServiceCall call, std::function<void(ServiceAnswer)> then) {
  // The client owns the only shared reference to alive_, so the weak one expires with it. A late
  // answer is then dropped before `then` can touch a dead `this`; callers therefore get no
  // callback at all in that case.
  transport_->Send(std::move(call), [alive = std::weak_ptr<int>(alive_), then = std::move(then)](ServiceAnswer a) {
    if (!alive.expired()) then(std::move(a));
  });
}

void ServiceClient::Request(const std::string& method, const std::string& path, const std::string& body,
                            std::function<void(int, const std::string&)> done) {
  Call({method, path, body, token_}, [this, done = std::move(done)](ServiceAnswer answer) {
    // The session is cleared before `done` runs, so the callback already sees the client signed
    // out.
    if (answer.status == 401 && !token_.empty()) SessionRefused(answer);
    done(answer.status, answer.body);
  });
}

void ServiceClient::SignInDevice(Done done) {
  // The waiting list doubles as the in-flight flag: the first entry starts the work and later ones
  // only wait. Every path from here must end in FinishSignIn, or later sign-ins would queue
  // forever.
  signing_in_.push_back(std::move(done));
  if (signing_in_.size() > 1) return;  // joins the one in flight

  std::string error;
  auto credential = DeviceCredential::Read(credential_file_, &error);
  if (!credential) {
    std::error_code ignored;
    // A missing file is the normal first start and stays silent; only a file that exists but
    // cannot be read earns the warning.
    if (std::filesystem::exists(credential_file_, ignored))
      engine::Log::Warning(error + "; this install signs in as a new device");
    credential = DeviceCredential::Make(random_);
    if (credential->device_id.empty() || credential->secret.empty()) {
      FinishSignIn(false, "no random source for a device credential");
      return;
    }
    if (!credential->Write(credential_file_, &error)) {
      // Without the file the account could never be reached again.
      FinishSignIn(false, error);
      return;
    }
  }
  // Registered with the log before the secret goes into a request body.
  engine::Log::AddSecret(credential->secret);
  const std::string body = nlohmann::json{{"device_id", credential->device_id}, {"secret", credential->secret}}.dump();
  Call({"POST", "/v1/auth/device", body, {}}, [this](ServiceAnswer answer) {
    TakeSession(answer, [this](bool ok, const std::string& e) { FinishSignIn(ok, e); });
  });
}

void ServiceClient::SignInEmail(const std::string& email, const std::string& password, Done done) {
  signing_in_.push_back(std::move(done));
  if (signing_in_.size() > 1) return;
  // Checked after queuing, so that this failure also goes out through FinishSignIn and empties the
  // list.
  if (email.empty() || password.empty()) {
    FinishSignIn(false, "no e-mail address or password configured");
    return;
  }
  const std::string body = nlohmann::json{{"email", email}, {"password", password}}.dump();
  Call({"POST", "/v1/auth/email", body, {}}, [this](ServiceAnswer answer) {
    // TakeSession has set token_ by the time this runs, and AttachThisDevice needs it for its
    // request. The sign-in is reported only after the attach attempt ends, and as a success even
    // when attaching failed.
    TakeSession(answer, [this](bool ok, const std::string& e) {
      if (ok)
        AttachThisDevice([this] { FinishSignIn(true, {}); });
      else
        FinishSignIn(false, e);
    });
  });
}

void ServiceClient::TakeSession(const ServiceAnswer& answer, std::function<void(bool, const std::string&)> then) {
  if (answer.status != 200) {
    then(false, DescribeFailure(answer));
    return;
  }
  const auto json = Parse(answer.body);
  const std::string token = engine::JsonText(json, "token");
  if (token.empty()) {
    then(false, "the sign-in answer carries no token");
    return;
  }
  engine::Log::AddSecret(token);
  // The new token is passed by hand instead of through token_, so a failed account fetch leaves
  // the previous session and account untouched.
  Call({"GET", "/v1/account", "", token}, [this, token, then = std::move(then)](ServiceAnswer reply) {
    const auto account = Parse(reply.body);
    // An account without an id counts as a failure even with status 200.
    if (reply.status != 200 || engine::JsonText(account, "id").empty()) {
      then(false, reply.status == 200 ? std::string("the account answer is not understood") : DescribeFailure(reply));
      return;
    }
    token_ = token;
    account_ = {engine::JsonText(account, "id"), engine::JsonText(account, "display_name"),
                engine::JsonText(account, "email"), engine::JsonText(account, "picture_url")};
    then(true, {});
  });
}

void ServiceClient::FinishSignIn(bool ok, const std::string& error) {
  // The list is emptied before any callback runs, so a callback may start another sign-in: it
  // finds an empty list and sends its own request instead of joining one that has ended.
  auto waiting = std::move(signing_in_);
  signing_in_.clear();
  for (auto& done : waiting)
    if (done) done(ok, error);
}

void ServiceClient::AttachThisDevice(std::function<void()> then) {
  // The old credential may belong to another account: this install gets a
  // new one, kept only once the service has taken it.
  const DeviceCredential fresh = DeviceCredential::Make(random_);
  // Without random data nothing is attached and the old credential file stays, but the e-mail
  // sign-in still goes on.
  if (fresh.device_id.empty() || fresh.secret.empty()) {
    then();
    return;
  }
  engine::Log::AddSecret(fresh.secret);
  const std::string body = nlohmann::json{{"device_id", fresh.device_id}, {"secret", fresh.secret}}.dump();
  // `fresh` is captured by value because it must outlive this function. The file is replaced only
  // on a 200, so a refusal keeps the old credential usable.
  Call({"POST", "/v1/account/device", body, token_}, [this, fresh, then = std::move(then)](ServiceAnswer answer) {
    if (answer.status != 200) {
      engine::Log::Warning("games service: this device was not attached to the account (" + DescribeFailure(answer) +
                           "); the next start signs in as before");
    } else if (std::string error; !fresh.Write(credential_file_, &error)) {
      engine::Log::Warning("games service: " + error);
    }
    then();
  });
}

void ServiceClient::LinkEmail(const std::string& email, const std::string& password, Done done) {
  if (!IsSignedIn()) {
    done(false, "not signed in");
    return;
  }
  const std::string body = nlohmann::json{{"email", email}, {"password", password}}.dump();
  Call({"POST", "/v1/account/email", body, token_}, [this, email, done = std::move(done)](ServiceAnswer answer) {
    if (answer.status == 200) {
      // Only the address changes; the token and the rest of the account stay as they were.
      account_.email = email;
      done(true, {});
      return;
    }
    // Does nothing unless the status is 401, so a 409 reports the taken address and leaves the
    // session in place.
    SessionRefused(answer);
    done(false,
         answer.status == 409 ? std::string("the e-mail address belongs to another account") : DescribeFailure(answer));
  });
}

void ServiceClient::SignOut() {
  // Sent straight through the transport because the empty handler uses nothing of this client. The
  // token is copied into the call before it is cleared below.
  if (token_.empty()) return;
  // Revoked at the service whether or not anyone waits for the answer.
  transport_->Send({"POST", "/v1/auth/logout", "", token_}, [](ServiceAnswer) {});
  token_.clear();
  account_ = {};
}

void ServiceClient::SessionRefused(const ServiceAnswer& answer) {
  // With several requests in flight, the first 401 clears the token and the others return here, so
  // the warning appears once.
  if (answer.status != 401 || token_.empty()) return;
  engine::Log::Warning("games service: the session was refused; signed out");
  token_.clear();
  account_ = {};
}

void ServiceClient::ReadSave(const std::string& name, std::function<void(const CloudSave&)> done) {
  if (!IsSignedIn()) {
    CloudSave save;
    save.error = "not signed in";
    done(save);
    return;
  }
  Call({"GET", "/v1/saves/" + name, "", token_}, [this, done = std::move(done)](ServiceAnswer answer) {
    CloudSave save;
    const auto json = Parse(answer.body);
    // Three outcomes: a failed status, a 200 whose `data` is no string, and a usable save. `ok`
    // with `exists` false means the service answered but reports no stored save.
    if (answer.status != 200) {
      SessionRefused(answer);
      save.error = DescribeFailure(answer);
    } else if (!json.is_object() || !json.contains("data") || !json["data"].is_string()) {
      save.error = "the saved game's answer is not understood";
    } else {
      save.ok = true;
      save.exists = engine::JsonFlag(json, "exists");
      save.data = engine::JsonText(json, "data");
      save.played_time_ms = engine::JsonInteger(json, "played_time_ms");
      save.description = engine::JsonText(json, "description");
    }
    done(save);
  });
}

void ServiceClient::CommitSave(const std::string& name, const std::string& data, int64_t played_time_ms,
                               const std::string& description, std::function<void(const CloudCommit&)> done) {
  if (!IsSignedIn()) {
    CloudCommit commit;
    commit.error = "not signed in";
    done(commit);
    return;
  }
  const std::string body =
      nlohmann::json{{"data", data}, {"played_time_ms", played_time_ms}, {"description", description}}.dump();
  Call({"PUT", "/v1/saves/" + name, body, token_}, [this, done = std::move(done)](ServiceAnswer answer) {
    CloudCommit commit;
    const auto json = Parse(answer.body);
    // A 200 alone is not enough: without a true "ok" the last branch reports an answer that is not
    // understood.
    if (answer.status == 200 && engine::JsonFlag(json, "ok")) {
      commit.ok = true;
    } else if (answer.status == 409) {
      // A conflict is set apart from other errors so the caller can tell it from a failed request.
      // A stored time of 5000 gives "(5000 ms)" in the text.
      commit.conflict = true;
      commit.error = "the stored version was played longer (" +
                     std::to_string(engine::JsonInteger(json, "stored_played_time_ms")) + " ms) and is kept";
    } else {
      SessionRefused(answer);
      commit.error =
          answer.status == 200 ? std::string("the commit's answer is not understood") : DescribeFailure(answer);
    }
    done(commit);
  });
}

}  // namespace platform
