/*
 * Runs a service in the test's own process and turns its answers into parsed JSON that tests can
 * compare. SetUp opens the service over the storage the base class prepares, and the request
 * helpers build on one another: Put, Get and SignIn all go through Call, which hands a request
 * straight to Handle without a socket. Call also checks rules that hold for any answer, so tests
 * get those checks for free. Time comes from now_, which stands still until a test changes it. A
 * test may reset service_ and open it again over the same url_ to see what the storage kept.
 */
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "service/Service.h"
#include "tests/support/StorageBackends.h"

struct Reply {
  // Stays 0, which is no HTTP status, until an answer fills it in.
  int status = 0;
  nlohmann::json body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// One service over a fresh database of `Backend`, with a clock the test sets.
template <class Backend>
class ServiceTest : public FreshStorageTest<Backend> {
 protected:
  using FreshStorageTest<Backend>::url_;
  using FreshStorageTest<Backend>::dir_;
  ServiceTest() : FreshStorageTest<Backend>("zorvik-service") {}

  void SetUp() override {
    FreshStorageTest<Backend>::SetUp();
    // Without a ready storage service_ stays null, so nothing may be called on it.
    if (!this->Ready()) return;
    service_ = OpenService();
    ASSERT_NE(service_, nullptr);
  }
  void TearDown() override {
    // The service goes first, so it no longer holds the storage when the base class tears that
    // down.
    service_.reset();
    FreshStorageTest<Backend>::TearDown();
  }

  service::Options Options() {
    service::Options o;
    o.db_url = url_;
    o.pool_size = 4;
    // The clock is read through this, so the fixture has to outlive the service. now_ is declared
    // before service_ and is therefore destroyed after it.
    o.now_ms = [this] { return now_.load(); };
    // libsodium's lowest cost settings: hashing at normal strength would make each sign-in slow.
    o.password_opslimit = crypto_pwhash_OPSLIMIT_MIN;
    o.password_memlimit = crypto_pwhash_MEMLIMIT_MIN;
    o.achievements_json = achievements_json_;
    return o;
  }
  std::unique_ptr<service::Service> OpenService() {
    std::string error;
    auto s = service::Service::Open(Options(), &error);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. The
    // caller gets null on failure and has to check it.
    EXPECT_NE(s, nullptr) << error;
    return s;
  }

  Reply Call(const std::string& method, const std::string& path, const std::string& body = "",
             const std::string& token = "", const std::string& address = "127.0.0.1") {
    service::Request r;
    r.method = method;
    r.path = path;
    r.body = body;
    r.remote_address = address;
    // An empty token sends no Authorization header at all, which is how a test makes a request
    // without a sign-in.
    if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
    const service::Response answer = service_->Handle(r);
    Reply reply;
    reply.status = answer.status;
    // With exceptions off, a body that is no JSON becomes a discarded value, reported below
    // together with the request that caused it.
    reply.body = nlohmann::json::parse(answer.body, nullptr, false);
    reply.headers = answer.headers;
    EXPECT_FALSE(reply.body.is_discarded()) << method << " " << path << " answered no JSON: " << answer.body;
    // An error status must always bring a JSON body with an "error" field.
    if (answer.status >= 400) {
      EXPECT_TRUE(reply.body.contains("error")) << answer.body;
    }
    return reply;
  }

  // Signs a device in, expecting success; the token.
  std::string SignIn(const std::string& device, const std::string& secret = "secret-of-sixteen-bytes",
                     std::string* account = nullptr) {
    const Reply r = Call("POST", "/v1/auth/device", nlohmann::json{{"device_id", device}, {"secret", secret}}.dump());
    EXPECT_EQ(r.status, 200) << r.body.dump();
    // A failed sign-in gives an empty token, so later calls go out without authorization.
    if (r.status != 200) return {};
    if (account) *account = r.body["account_id"];
    return r.body["token"];
  }

  Reply Put(const std::string& token, const std::string& name, const std::string& data, std::int64_t played,
            const std::string& description = "saved") {
    // The name enters the path unescaped, which lets tests send bad names. dump() throws if the
    // data is not valid UTF-8.
    return Call("PUT", "/v1/saves/" + name,
                nlohmann::json{{"data", data}, {"played_time_ms", played}, {"description", description}}.dump(), token);
  }
  Reply Get(const std::string& token, const std::string& name) { return Call("GET", "/v1/saves/" + name, "", token); }

  // Form fields, URL-encoded.
  static std::string Form(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
      if (!out.empty()) out += '&';
      // The field's name is written as it is, so it must need no encoding.
      out += name + '=';
      // unsigned char matters: isalnum is undefined for negative values, which bytes above 0x7F
      // would be as plain char.
      for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
          out += static_cast<char>(c);
        } else {
          // Room for '%', two hex digits and the final NUL: a space becomes "%20" and the byte
          // 0xC3 becomes "%C3".
          char hex[4];
          std::snprintf(hex, sizeof hex, "%%%02X", c);
          out += hex;
        }
      }
    }
    return out;
  }

  std::string achievements_json_ =
      R"({"achievements":[{"key_":"ach_open","type_":1,"value001_":10},)"
      R"({"key_":"ach_secret","type_":3,"value001_":777,"hidden_":true}]})";
  // Atomic because requests may read the clock from several threads at once.
  std::atomic<std::int64_t> now_{1'800'000'000'000};
  std::unique_ptr<service::Service> service_;
};
