// The games service's reading of requests, as zorvik-server hands them on:
// any method, path, headers and body get a JSON answer with a fitting status
// and never a crash.
// Input: METHOD PATH, header lines, an empty line, the body. A header value
// "Bearer @" stands for a live session's token, so the signed-in requests are
// reached too. The listen address parser of the server gets the first line.

#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "server/Listen.h"
#include "service/Service.h"
#include "tests/fuzz/FuzzTempDir.h"

namespace {

// Each input comes an hour after the one before, so no sign-in limit or
// lockout that an input ran into holds back the next, and each starts with a
// session of its own.
struct Fixture {
  FuzzTempDir dir{"zorvik-fuzz-service"};
  std::unique_ptr<service::Service> service;
  std::string token;
  std::int64_t now_ms = 1'800'000'000'000;

  Fixture() {
    service::Options options;
    options.db_url = "sqlite:" + (dir.path() / "fuzz.db").string();
    options.password_opslimit = crypto_pwhash_OPSLIMIT_MIN;
    options.password_memlimit = crypto_pwhash_MEMLIMIT_MIN;
    options.now_ms = [this] { return now_ms; };
    std::string error;
    service = service::Service::Open(options, &error);
    if (!service) std::abort();
  }
  void NextInput() {
    now_ms += 61 * 60 * 1000;
    auto r = service->Handle(
        {"POST", "/v1/auth/device", {}, R"({"device_id":"fuzz","secret":"fuzz-secret-0123456"})", "192.0.2.1"});
    if (r.status != 200) std::abort();
    token = nlohmann::json::parse(r.body)["token"];
  }
};

std::string_view TakeLine(std::string_view& in) {
  const auto end = in.find('\n');
  std::string_view line = in.substr(0, end);
  in.remove_prefix(end == std::string_view::npos ? in.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  fixture.NextInput();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::string_view first = TakeLine(in);

  server::ListenAddress address;
  if (server::ParseListen(std::string(first), &address) && (address.port < 0 || address.port > 65535)) std::abort();

  service::Request request;
  const auto space = first.find(' ');
  request.method = std::string(first.substr(0, space));
  request.path = space == std::string_view::npos ? "" : std::string(first.substr(space + 1));
  request.remote_address = "127.0.0.1";
  while (!in.empty()) {
    const std::string_view line = TakeLine(in);
    if (line.empty()) break;
    const auto colon = line.find(':');
    std::string name(line.substr(0, colon));
    std::string value(colon == std::string_view::npos ? "" : line.substr(colon + 1));
    if (!value.empty() && value.front() == ' ') value.erase(0, 1);
    if (value == "Bearer @") value = "Bearer " + fixture.token;
    request.headers.emplace_back(std::move(name), std::move(value));
  }
  request.body = std::string(in);

  const service::Response answer = fixture.service->Handle(request);
  const auto body = nlohmann::json::parse(answer.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) std::abort();
  if (answer.status >= 400 && !body.contains("error")) std::abort();
  if (answer.status < 200 || answer.status > 599 || answer.status == 500) std::abort();  // a 500 is a storage fault
  return 0;
}
