#pragma once

#include <string>

#include "platform/ServiceTransport.h"

namespace platform {

// A zorvik-server reached with the engine's web requests. Every request has
// the timeout; a server that is down, slow or answers garbage ends it as a
// failure, never as a hang.
class WebServiceTransport : public ServiceTransport {
 public:
  WebServiceTransport(std::string base_url, double timeout_seconds);
  std::string_view Kind() const override { return "remote"; }
  void Send(ServiceCall call, std::function<void(ServiceAnswer)> done) override;

 private:
  std::string base_url_;  // without a trailing "/"
  double timeout_seconds_;
};

}  // namespace platform
