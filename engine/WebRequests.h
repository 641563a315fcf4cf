#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/WebRequest.h"

namespace engine {

class Engine;

struct WebRequestsConfig {
  double timeoutSeconds = 15;  // whole transfer
  double connectTimeoutSeconds = 10;
  std::size_t maxBodyBytes = 4u << 20;
  std::string userAgent = "zorvik";
  std::string caFile;  // extra trust anchors; the system store otherwise
};

// The web-request client: libcurl on one worker thread; answers are handed
// to their requests on the main thread at the start of each frame. TLS peers
// and host names are verified; only http and https are spoken, redirects
// included. The most recently created client is the current one. Its
// destructor aborts every transfer and joins the worker, so no request
// outlives it; requests cut off that way end as WebError::Aborted.
class WebRequests {
 public:
  explicit WebRequests(Engine& engine, WebRequestsConfig config = {});
  ~WebRequests();
  WebRequests(const WebRequests&) = delete;
  WebRequests& operator=(const WebRequests&) = delete;

  static WebRequests* Current();

  WebRequest Get(std::string url, WebRequestOptions options = {});
  WebRequest PostForm(std::string url, FormFields fields, WebRequestOptions options = {});
  WebRequest Send(WebCall call, WebRequestOptions options = {});

  // Hands finished answers to their requests; the engine calls it at the
  // start of every frame.
  void Deliver();
  // Blocks until a finished answer waits for Deliver, or `timeout` passes.
  // For tools and tests that wait on real I/O; the game never calls it.
  bool WaitForResults(std::chrono::milliseconds timeout);
  // Requests sent and not yet delivered.
  std::size_t Pending() const;

  const WebRequestsConfig& Config() const { return config_; }

  struct Job;

 private:
  struct EngineToken;
  WebRequest Submit(std::unique_ptr<Job> job);
  void Run();
  void EngineGone();

  WebRequestsConfig config_;
  void* multi_ = nullptr;  // CURLM*
  std::thread worker_;
  mutable std::mutex mutex_;
  std::condition_variable resultsReady_;
  std::vector<std::unique_ptr<Job>> incoming_;
  std::vector<std::unique_ptr<Job>> finished_;
  std::vector<std::shared_ptr<WebRequestState>> pending_;  // main thread only
  bool stop_ = false;
  Engine* engine_ = nullptr;
  uint64_t hook_ = 0;
  std::weak_ptr<EngineToken> token_;
  WebRequests* previous_ = nullptr;
};

}  // namespace engine
