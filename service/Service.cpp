/*
 * Answers the service's requests: Handle passes each to Route, which picks a handler by path and
 * method, and turns exceptions into 500 answers. Handlers for a signed-in player run through
 * Authed, which finds the account by the hash of the bearer token; the two sign-in handlers end in
 * SignedIn, which makes that token. Input is checked before it reaches the store, and a helper
 * that finds it wrong hands back the finished error for its caller to return. Service::Open has to
 * start libsodium and migrate the schema before a ServiceImpl exists.
 */
#include "service/Service.h"

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "service/AttemptLimits.h"
#include "service/Database.h"
#include "service/Limits.h"
#include "service/Schema.h"
#include "service/Secrets.h"
#include "service/Store.h"

namespace service {
namespace {

using nlohmann::json;

// 30 days. The LL keeps the product in 64 bits: 2,592,000,000 does not fit a 32-bit int.
constexpr std::int64_t kTokenLifetimeMs = 30LL * 24 * 60 * 60 * 1000;

// The replace handler puts U+FFFD for bytes that are not valid UTF-8; the default one would throw
// and lose the whole answer.
Response Answer(int status, const json& body) {
  return {status, body.dump(-1, ' ', false, json::error_handler_t::replace), {}};
}

Response Error(int status, const char* code, const std::string& message) {
  return Answer(status, {{"error", code}, {"message", message}});
}

Response TooManyAttempts(std::int64_t wait_ms) {
  Response r = Answer(429, {{"error", "too_many_attempts"},
                            {"message", "too many failed sign-ins; try again later"},
                            {"retry_after_ms", wait_ms}});
  // Retry-After counts whole seconds, so the wait is rounded up and a client that obeys it does
  // not come back early: 1500 ms gives 2, and 1 ms gives 1. The body keeps the exact milliseconds.
  r.headers.emplace_back("Retry-After", std::to_string((wait_ms + 999) / 1000));
  return r;
}

// ASCII header names and the auth scheme compare without regard to case. The casts matter: tolower
// is undefined for a negative char.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The bearer token of the request, or empty.
std::string BearerToken(const Request& request) {
  // The first Authorization header decides: when it is of another scheme the result is empty, and
  // later ones are not looked at. "bearer  abc " gives "abc".
  for (const auto& [name, value] : request.headers) {
    if (!IEquals(name, "Authorization")) continue;
    std::string_view v = value;
    if (v.size() < 7 || !IEquals(v.substr(0, 7), "Bearer ")) return {};
    v.remove_prefix(7);
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return std::string(v);
  }
  return {};
}

// A request's JSON object, or the 400 that answers it.
struct Body {
  json value;
  // When set, `value` may be a discarded parse result or not an object, so callers return this
  // before they read any field.
  std::optional<Response> error;
};

Body ParseObject(const std::string& text) {
  Body b;
  // Parsed with exceptions off: bad JSON comes back as a discarded value and becomes a 400 here,
  // where a throw would end as a 500 in Handle.
  b.value = json::parse(text, nullptr, false);
  if (b.value.is_discarded() || !b.value.is_object())
    b.error = Error(400, "bad_request", "the body must be a JSON object");
  return b;
}

// A text field of `body`, or nullopt when absent or not a text.
std::optional<std::string> TextField(const json& body, const char* name) {
  // A field of the wrong type looks the same as a missing one; PutSave checks `description` itself
  // because there the two differ.
  auto it = body.find(name);
  if (it == body.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

class ServiceImpl final : public Service {
 public:
  ServiceImpl(std::unique_ptr<Database> db, const Options& options)
      : db_(std::move(db)), store_(*db_), options_(options) {}

  // The last stop for exceptions from the handlers. The caller gets a fixed message, without the
  // exception's own text, which may hold SQL or a path.
  Response Handle(const Request& request) override {
    try {
      return Route(request);
    } catch (const StorageError&) {
      return Error(500, "storage", "the storage failed; try again");
    } catch (const std::exception&) {
      return Error(500, "internal", "the request could not be served");
    }
  }

 private:
  // The one source of time for expiry, locks and timestamps, so a clock given in the options moves
  // them all together.
  std::int64_t Now() const {
    if (options_.now_ms) return options_.now_ms();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }

  Response Route(const Request& r) {
    const std::string_view path = r.path;
    if (r.body.size() > kMaxBodyBytes) return Error(413, "too_large", "the body is larger than the limit");
    // Runs `serve` only when the method fits, so a known path with a wrong method answers 405 and
    // an unknown path 404.
    auto only = [&](const char* method, auto&& serve) -> Response {
      if (r.method != method) return Error(405, "method_not_allowed", std::string("use ") + method);
      return serve();
    };
    if (path == "/v1/health") return only("GET", [&] { return Health(); });
    if (path == "/v1/auth/device") return only("POST", [&] { return DeviceSignIn(r); });
    if (path == "/v1/auth/email") return only("POST", [&] { return EmailSignIn(r); });
    if (path == "/v1/auth/logout") return only("POST", [&] { return Logout(r); });
    if (path == "/v1/account") return only("GET", [&] { return Authed(r, &ServiceImpl::Account); });
    if (path == "/v1/account/email") return only("POST", [&] { return Authed(r, &ServiceImpl::LinkEmail); });
    if (path == "/v1/account/device") return only("POST", [&] { return Authed(r, &ServiceImpl::AttachDevice); });
    // GetSave and PutSave cut the name off with substr(10), the length of this prefix; the two
    // have to change together.
    constexpr std::string_view kSaves = "/v1/saves/";
    if (path.substr(0, kSaves.size()) == kSaves) {
      if (r.method == "GET") return Authed(r, &ServiceImpl::GetSave);
      if (r.method == "PUT") return Authed(r, &ServiceImpl::PutSave);
      return Error(405, "method_not_allowed", "use GET or PUT");
    }
    return Error(404, "not_found", "no such request");
  }

  // A storage that throws and one that reports itself unhealthy give the same 503. The catch here
  // keeps the exception from reaching Handle, which would answer 500.
  Response Health() {
    try {
      if (store_.Healthy()) return Answer(200, {{"ok", true}});
    } catch (const StorageError&) {
    }
    return Error(503, "unavailable", "the storage does not answer");
  }

  // A hash of the same cost as the stored ones, of no one's password.
  const std::string& DummyPasswordHash() {
    // Made at the first need and once only, even when several threads ask together. It takes its
    // cost from the same options as LinkEmail's hashes, which is what makes the two checks equally
    // slow.
    std::call_once(dummy_once_, [this] {
      dummy_hash_ = HashPassword(RandomHex(16), options_.password_opslimit, options_.password_memlimit);
    });
    return dummy_hash_;
  }

  // The signed-in account of `r`, then `serve` with it; 401 without a live session.
  Response Authed(const Request& r, Response (ServiceImpl::*serve)(const Request&, const std::string&)) {
    const std::string token = BearerToken(r);
    if (token.empty()) return Error(401, "unauthorized", "sign in first (Authorization: Bearer TOKEN)");
    // A text that cannot be a token is refused before it costs a hash and a lookup, with the same
    // words as an expired session.
    if (!IsToken(token)) return Error(401, "unauthorized", "the session is unknown or has expired");
    auto account = store_.SessionAccount(HashSecret(token), Now());
    if (!account) return Error(401, "unauthorized", "the session is unknown or has expired");
    // The account comes from the session and not from the request, so a handler works only on the
    // account that signed in.
    return (this->*serve)(r, *account);
  }

  // Both sign-in paths end here. The plain token is only in this answer, while the storage gets
  // its hash, so a lost token cannot be read back and the player has to sign in again.
  Response SignedIn(const std::string& account_id, bool created) {
    const std::string token = RandomHex(kTokenBytes);
    // Read once, so the expiry stored and the expiry told to the client are the same number.
    const std::int64_t now = Now();
    store_.CreateSession(HashSecret(token), account_id, now, now + kTokenLifetimeMs);
    json answer = {{"token", token}, {"account_id", account_id}, {"expires_at_ms", now + kTokenLifetimeMs}};
    if (created) answer["created"] = true;
    return Answer(200, answer);
  }

  // The device fields of `body`, or the 400 that answers them.
  std::optional<Response> DeviceFields(const json& body, std::string* device_id, std::string* secret) {
    // The outputs are written only after all checks pass; on an error they keep what they held.
    auto id = TextField(body, "device_id");
    auto s = TextField(body, "secret");
    if (!id || !s) return Error(400, "bad_request", "device_id and secret are required texts");
    if (!IsDeviceId(*id)) return Error(400, "bad_request", "device_id: 1 to 128 of A-Z a-z 0-9 . _ : -");
    if (s->size() < kMinSecretBytes || s->size() > kMaxSecretBytes)
      return Error(400, "bad_request", "secret: 16 to 256 bytes");
    *device_id = *id;
    *secret = *s;
    return std::nullopt;
  }

  Response DeviceSignIn(const Request& r) {
    const std::int64_t now = Now();
    // Asked before the body is parsed, so an address that has to wait costs little work. A wait of
    // 0 lets the request through.
    if (auto wait = addresses_.Wait(r.remote_address, now)) return TooManyAttempts(wait);
    Body body = ParseObject(r.body);
    if (body.error) return *body.error;
    std::string device_id, secret;
    if (auto bad = DeviceFields(body.value, &device_id, &secret)) return *bad;
    // The device id is hashed in with the secret, so two devices with the same secret have
    // different hashes. AttachDevice must build it the same way.
    const std::string secret_hash = HashSecret(device_id, secret);
    // Two rounds are enough for a race: in the first the device is not found and creating it fails
    // because another request was quicker, in the second FindDevice sees that request's row.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (auto device = store_.FindDevice(device_id)) {
        // The device is known but the secret is not its own. Only this case counts against the
        // address; a malformed body or a new device does not.
        if (!SameSecret(device->secret_hash, secret_hash)) {
          addresses_.Failed(r.remote_address, now);
          return Error(401, "unauthorized", "wrong secret for this device");
        }
        return SignedIn(device->account_id, false);
      }
      AccountRecord account;
      account.id = RandomHex(16);
      // The first 6 of the id's 32 hex digits, so id "3fa9c1..." is shown as "Player 3fa9c1".
      account.display_name = "Player " + account.id.substr(0, 6);
      if (store_.CreateAccountWithDevice(account, device_id, secret_hash, now)) return SignedIn(account.id, true);
      // Another first sign-in of this device won the race: sign in to its account.
    }
    return Error(500, "storage", "the device could not be registered; try again");
  }

  // Shared by EmailSignIn and LinkEmail, so an address is looked up in the same normalized form in
  // which it was stored. The outputs count only when the result is nullopt, since `email` is
  // written before the password is checked.
  std::optional<Response> EmailFields(const json& body, std::string* email, std::string* password) {
    auto e = TextField(body, "email");
    auto p = TextField(body, "password");
    if (!e || !p) return Error(400, "bad_request", "email and password are required texts");
    *email = NormalizeEmail(*e);
    if (email->empty()) return Error(400, "bad_request", "email is not an e-mail address");
    if (p->size() < kMinPasswordBytes || p->size() > kMaxPasswordBytes)
      return Error(400, "bad_request", "password: 8 to 1024 bytes");
    *password = *p;
    return std::nullopt;
  }

  Response EmailSignIn(const Request& r) {
    const std::int64_t now = Now();
    if (auto wait = addresses_.Wait(r.remote_address, now)) return TooManyAttempts(wait);
    Body body = ParseObject(r.body);
    if (body.error) return *body.error;
    std::string email, password;
    if (auto bad = EmailFields(body.value, &email, &password)) return *bad;
    auto record = store_.FindEmail(email);
    if (!record) {
      // As slow as a wrong password, so the time taken does not tell which e-mails have accounts.
      PasswordMatches(DummyPasswordHash(), password);
      addresses_.Failed(r.remote_address, now);
      return Error(401, "unauthorized", "wrong e-mail or password");
    }
    // A locked account's password is not even tried, so guesses there tell nothing.
    if (record->locked_until_ms > now) return TooManyAttempts(record->locked_until_ms - now);
    // A wrong password counts twice: against the address it came from and against the account,
    // whose count is in the storage.
    if (!PasswordMatches(record->password_hash, password)) {
      addresses_.Failed(r.remote_address, now);
      const std::int64_t failures = store_.CountEmailFailure(email);
      // WaitAfter gives 0 while the failures are still few, and then no lock is set. The attempt
      // that sets the lock still gets a 401; the ones after it get the 429 above until the lock
      // runs out.
      if (const std::int64_t wait = kAccountBackoff.WaitAfter(failures)) store_.LockEmail(email, now + wait);
      return Error(401, "unauthorized", "wrong e-mail or password");
    }
    // The test spares a write on the usual sign-in, where there is nothing to clear.
    if (record->failed_attempts != 0) store_.ClearEmailFailures(email);
    return SignedIn(record->account_id, false);
  }

  // Does not go through Authed, so that an expired or unknown session can be signed out too. Only
  // a request without any token gets a 401.
  Response Logout(const Request& r) {
    const std::string token = BearerToken(r);
    if (token.empty()) return Error(401, "unauthorized", "sign in first (Authorization: Bearer TOKEN)");
    if (IsToken(token)) store_.DeleteSession(HashSecret(token));
    // Signing out a session that is already gone leaves the same state: no session.
    return Answer(200, {{"ok", true}});
  }

  Response Account(const Request&, const std::string& account_id) {
    auto a = store_.FindAccount(account_id);
    // The session was found but its account was not; a 401 sends the client back to signing in.
    if (!a) return Error(401, "unauthorized", "the account is gone");
    return Answer(
        200, {{"id", a->id}, {"display_name", a->display_name}, {"email", a->email}, {"picture_url", a->picture_url}});
  }

  Response LinkEmail(const Request& r, const std::string& account_id) {
    Body body = ParseObject(r.body);
    if (body.error) return *body.error;
    std::string email, password;
    if (auto bad = EmailFields(body.value, &email, &password)) return *bad;
    const std::string hash = HashPassword(password, options_.password_opslimit, options_.password_memlimit);
    // An empty hash means hashing failed. Storing it would leave the account with an e-mail that
    // no password opens.
    if (hash.empty()) return Error(500, "internal", "the password could not be hashed");
    if (!store_.LinkEmail(account_id, email, hash))
      return Error(409, "conflict", "the e-mail belongs to another account");
    return Answer(200, {{"ok", true}});
  }

  // The caller proves it holds the device by its secret; a device known with
  // another secret is refused, one known with this secret moves here.
  Response AttachDevice(const Request& r, const std::string& account_id) {
    Body body = ParseObject(r.body);
    if (body.error) return *body.error;
    std::string device_id, secret;
    if (auto bad = DeviceFields(body.value, &device_id, &secret)) return *bad;
    const std::string secret_hash = HashSecret(device_id, secret);
    // A device not known yet passes this test and is registered to the account below.
    if (auto device = store_.FindDevice(device_id); device && !SameSecret(device->secret_hash, secret_hash))
      return Error(409, "conflict", "the device is registered with another secret");
    store_.AttachDevice(account_id, device_id, secret_hash, Now());
    return Answer(200, {{"ok", true}});
  }

  // A save that does not exist is a 200 with `exists` false, empty texts and zeros, so a client
  // can tell a first start from a failed request.
  Response GetSave(const Request& r, const std::string& account_id) {
    const std::string name = r.path.substr(10);
    if (!IsSaveName(name)) return Error(400, "bad_request", "saved game names: 1 to 64 of A-Z a-z 0-9 . _ -");
    auto save = store_.FindSave(account_id, name);
    return Answer(200, {{"name", name},
                        {"exists", save.has_value()},
                        {"data", save ? save->data : ""},
                        {"played_time_ms", save ? save->played_time_ms : 0},
                        {"description", save ? save->description : ""},
                        {"updated_at_ms", save ? save->updated_at_ms : 0}});
  }

  Response PutSave(const Request& r, const std::string& account_id) {
    const std::string name = r.path.substr(10);
    if (!IsSaveName(name)) return Error(400, "bad_request", "saved game names: 1 to 64 of A-Z a-z 0-9 . _ -");
    Body body = ParseObject(r.body);
    if (body.error) return *body.error;
    auto data = TextField(body.value, "data");
    if (!data) return Error(400, "bad_request", "data is a required text");
    auto played = body.value.find("played_time_ms");
    // The parser keeps numbers from 0 up as unsigned and negative ones as signed, so each kind
    // needs its own test. 9223372036854775808 is above INT64_MAX and would turn negative in the
    // BIGINT column; -1 fails the second test, and 5.0 is no integer to the parser.
    if (played == body.value.end() || !played->is_number_integer() ||
        (played->is_number_unsigned() ? played->get<std::uint64_t>() > INT64_MAX : played->get<std::int64_t>() < 0))
      return Error(400, "bad_request", "played_time_ms is a required whole number, 0 or more");
    std::string description;
    if (auto it = body.value.find("description"); it != body.value.end()) {
      if (!it->is_string()) return Error(400, "bad_request", "description is a text");
      description = it->get<std::string>();
    }
    // Counted in bytes after the JSON escapes are decoded, so this is the size stored and not the
    // size sent.
    if (data->size() > kMaxSaveBytes) return Error(413, "too_large", "a saved game holds at most 1 MiB");
    // PostgreSQL's texts cannot hold one, so neither back end takes it.
    if (data->find('\0') != std::string::npos || description.find('\0') != std::string::npos)
      return Error(400, "bad_request", "data and description cannot hold the character U+0000");
    if (description.size() > kMaxDescriptionBytes) return Error(400, "bad_request", "description: at most 1024 bytes");
    // Moves the texts out, so `data` and `description` are not to be read after this. `played`
    // still points into `body`, which lives until the end.
    SaveRecord save{std::move(*data), std::move(description), played->get<std::int64_t>(), Now()};
    // Filled by the store on a conflict, so the client learns which played time it was up against.
    std::int64_t stored = 0;
    if (store_.PutSave(account_id, name, save, &stored) == PutOutcome::kConflict)
      return Answer(409, {{"error", "conflict"},
                          {"message", "the stored version is longer played; it is kept"},
                          {"stored_played_time_ms", stored}});
    return Answer(200, {{"ok", true}, {"played_time_ms", save.played_time_ms}});
  }

  // Declared before store_, which is built from *db_: members are made in this order and destroyed
  // in reverse.
  std::unique_ptr<Database> db_;
  Store store_;
  Options options_;
  // One set of limits for both sign-in paths: failures with a device secret also hold back e-mail
  // sign-ins from that address.
  AddressLimits addresses_;
  std::once_flag dummy_once_;
  // Written only inside the call_once on dummy_once_; read it through DummyPasswordHash.
  std::string dummy_hash_;
};

}  // namespace

std::unique_ptr<Service> Service::Open(const Options& options, std::string* error) {
  std::string ignored;
  // A caller may pass null; the messages then go to a local text, so the code below can write to
  // `error` without asking.
  if (!error) error = &ignored;
  if (!InitSecrets()) {
    *error = "libsodium could not start";
    return nullptr;
  }
  auto db = Database::Open(options.db_url, options.pool_size, error);
  if (!db) return nullptr;
  try {
    // Has to come before the service is built, since its statements expect the tables to be there.
    // On a failure `db` is closed on the way out.
    Migrate(*db);
  } catch (const StorageError& e) {
    *error = std::string("schema: ") + e.what();
    return nullptr;
  }
  return std::make_unique<ServiceImpl>(std::move(db), options);
}

}  // namespace service
