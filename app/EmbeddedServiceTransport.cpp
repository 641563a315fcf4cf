/*
 * Passes service calls from the main thread to one worker thread and brings the answers back at
 * the start of a frame. Send queues a job, Run asks the service and puts the job on a finished
 * list, and Deliver empties that list and runs the callbacks. One mutex guards both lists, the
 * stop flag and the count of unanswered jobs.
 */
#include "app/EmbeddedServiceTransport.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "service/Service.h"

// How long a waiting frame gives the storage before it goes on without the answer.
constexpr auto kFrameWaitLimit = std::chrono::seconds(30);

EmbeddedServiceTransport::EmbeddedServiceTransport(engine::Engine& engine, std::string db_url, bool each_frame)
    : engine_(engine), db_url_(std::move(db_url)), each_frame_(each_frame) {
  hook_ = engine_.AddHook(engine::Phase::FrameStart, [this] { Deliver(); });
  worker_ = std::thread([this] { Run(); });
}

EmbeddedServiceTransport::~EmbeddedServiceTransport() {
  {
    // Set under the lock, so that the worker cannot miss it between testing its condition and
    // going to sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // Run looks at stop_ before the queue: a request in hand is finished, those still queued are
  // dropped and their callbacks never run.
  worker_.join();
  engine_.RemoveHook(hook_);
}

void EmbeddedServiceTransport::Send(platform::ServiceCall call, std::function<void(platform::ServiceAnswer)> done) {
  ++pending_;
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(Job{std::move(call), std::move(done), {}});
    ++outstanding_;
  }
  wake_.notify_one();
}

void EmbeddedServiceTransport::Deliver() {
  std::vector<Job> done;
  {
    std::unique_lock lock(mutex_);
    // When the limit passes, the frame still delivers whatever has finished; the rest comes in
    // later frames.
    if (each_frame_ && outstanding_ > 0 &&
        !results_.wait_for(lock, kFrameWaitLimit, [this] { return outstanding_ == 0; }))
      engine::Log::Warning("games service: the embedded storage is slow to answer; going on without it");
    if (finished_.empty()) return;
    // Swapped out so that the callbacks run unlocked: one that calls Send would otherwise lock the
    // same mutex twice.
    done.swap(finished_);
  }
  for (Job& job : done) {
    --pending_;
    if (job.done) job.done(std::move(job.answer));
  }
}

bool EmbeddedServiceTransport::WaitForResults(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return results_.wait_for(lock, timeout, [this] { return !finished_.empty(); });
}

void EmbeddedServiceTransport::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !incoming_.empty(); });
      if (stop_) return;
      job = std::move(incoming_.front());
      incoming_.pop_front();
    }
    // Opened on the first request, here, so that the start never waits for
    // the file or the schema's migrations; a failed open is tried again.
    if (!service_) {
      std::string error;
      service::Options options;
      options.db_url = db_url_;
      options.pool_size = 1;  // one worker asks it
      service_ = service::Service::Open(options, &error);
      // The same failure on every request is logged once; only a different error text is logged
      // again.
      if (!service_ && error != open_error_) {
        open_error_ = error;
        engine::Log::Error("games service: the embedded storage could not be opened: " + error);
      }
    }
    if (service_) {
      service::Request request;
      request.method = job.call.method;
      request.path = job.call.path;
      request.body = job.call.body;
      request.remote_address = "127.0.0.1";
      request.headers.emplace_back("Content-Type", "application/json");
      if (!job.call.token.empty()) request.headers.emplace_back("Authorization", "Bearer " + job.call.token);
      service::Response response = service_->Handle(request);
      job.answer.status = response.status;
      job.answer.body = std::move(response.body);
    } else {
      job.answer.error = "the embedded storage could not be opened: " + open_error_;
    }
    {
      std::lock_guard lock(mutex_);
      // Stored and counted down under one lock, so a frame that sees zero outstanding also finds
      // the last answer in the list.
      finished_.push_back(std::move(job));
      --outstanding_;
    }
    results_.notify_all();
  }
}
