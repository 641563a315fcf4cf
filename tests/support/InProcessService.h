#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "platform/ServiceTransport.h"
#include "service/Service.h"

// The games service in the test's process, asked at once and answered at the
// start of the next frame, with a hook that sees every request and may lose
// its answer after the service has served it (as a dropped connection would).
class InProcessTransport : public platform::ServiceTransport {
 public:
  // True: the answer to this request is lost.
  using Observer = std::function<bool(const platform::ServiceCall&, const service::Response&)>;

  InProcessTransport(engine::Engine& engine, service::Service& service, Observer* observer)
      : engine_(engine), service_(service), observer_(observer) {
    hook_ = engine_.AddHook(engine::Phase::FrameStart, [this] {
      auto ready = std::move(ready_);
      ready_.clear();
      for (auto& [done, answer] : ready) done(std::move(answer));
    });
  }
  ~InProcessTransport() override { engine_.RemoveHook(hook_); }

  std::string_view Kind() const override { return "embedded"; }
  void Send(platform::ServiceCall call, std::function<void(platform::ServiceAnswer)> done) override {
    service::Request r;
    r.method = call.method;
    r.path = call.path;
    r.body = call.body;
    r.remote_address = "127.0.0.1";
    if (!call.token.empty()) r.headers.emplace_back("Authorization", "Bearer " + call.token);
    const service::Response served = service_.Handle(r);
    platform::ServiceAnswer answer{served.status, served.body, {}};
    if (observer_ && *observer_ && (*observer_)(call, served)) answer = {0, "", "the answer was lost"};
    ready_.emplace_back(std::move(done), std::move(answer));
  }

 private:
  engine::Engine& engine_;
  service::Service& service_;
  Observer* observer_;
  uint64_t hook_ = 0;
  std::vector<std::pair<std::function<void(platform::ServiceAnswer)>, platform::ServiceAnswer>> ready_;
};
