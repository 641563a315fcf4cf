#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ServiceTransport.h"

namespace engine {
class Engine;
}
namespace service {
class Service;
}

// The games service in the game's own process: the service library on a
// SQLite file, opened and asked on a worker thread; answers are handed over
// on the main thread at the start of a frame, so no frame waits for storage.
class EmbeddedServiceTransport : public platform::ServiceTransport {
 public:
  // `db_url` as the service takes it ("sqlite:PATH"). With `each_frame`, a
  // frame waits for the answers asked before it, so that a run of simulated
  // time gets every answer on the frame after its request whatever the
  // machine's speed, and replays exactly (headless runs; a window never waits).
  EmbeddedServiceTransport(engine::Engine& engine, std::string db_url, bool each_frame = false);
  ~EmbeddedServiceTransport() override;

  std::string_view Kind() const override { return "embedded"; }
  void Send(platform::ServiceCall call, std::function<void(platform::ServiceAnswer)> done) override;

  // Hands finished answers to their callers; the engine calls it every frame.
  void Deliver();
  // For tests: blocks until an answer waits for Deliver, or `timeout` passes.
  bool WaitForResults(std::chrono::milliseconds timeout);
  std::size_t Pending() const { return pending_; }

 private:
  struct Job {
    platform::ServiceCall call;
    std::function<void(platform::ServiceAnswer)> done;
    platform::ServiceAnswer answer;
  };
  void Run();

  engine::Engine& engine_;
  std::string db_url_;
  uint64_t hook_ = 0;
  std::size_t pending_ = 0;  // main thread only
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable results_;
  std::deque<Job> incoming_;
  std::vector<Job> finished_;
  bool stop_ = false;
  bool each_frame_ = false;
  std::size_t outstanding_ = 0;                // sent and not yet answered by the worker
  std::unique_ptr<service::Service> service_;  // worker thread only
  std::string open_error_;                     // worker thread only
  std::thread worker_;
};
