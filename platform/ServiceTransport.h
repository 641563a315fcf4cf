#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// One request of the games service's contract (docs/server.md): a method,
// a path such as "/v1/saves/zorvik_info_data", a JSON body and the session
// token, when there is one.
struct ServiceCall {
  std::string method;
  std::string path;
  std::string body;
  std::string token;  // sent as "Authorization: Bearer TOKEN"; never logged
};

// Its answer. Status 0: no answer came (refused, timed out, shut down);
// `error` then says why.
struct ServiceAnswer {
  int status = 0;
  std::string body;
  std::string error;
};

// How the requests reach the service: in this process or over HTTP. Answers
// arrive on the engine's main thread; inside Send only when the request
// cannot be sent at all (a bad address).
class ServiceTransport {
 public:
  virtual ~ServiceTransport() = default;
  // "embedded" or "remote".
  virtual std::string_view Kind() const = 0;
  virtual void Send(ServiceCall call, std::function<void(ServiceAnswer)> done) = 0;
};

}  // namespace platform
