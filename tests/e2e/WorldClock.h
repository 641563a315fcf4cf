/*
 * Serves a loopback page whose Date header the test can shift, so a reader of that header sees a
 * moved clock while the machine's own stays put.
 */
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <thread>

#include "tests/support/LoopbackServer.h"

// A web server whose "date" is the machine's clock plus an offset the test sets.
class WorldClock {
 public:
  WorldClock() {
    server_.Get("/", [this](const httplib::Request&, httplib::Response& res) {
      const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + offset_.load();
      std::tm utc{};
      gmtime_r(&now, &utc);
      char date[64];
      std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
      res.set_header("Date", date);
    });
    port_ = ServeOnLoopback(server_, thread_);
  }
  ~WorldClock() {
    // Stop before join, and join before the std::thread is destroyed: destroying a joinable thread
    // ends the program.
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  void Move(int64_t seconds) { offset_ += seconds; }

 private:
  httplib::Server server_;
  std::thread thread_;
  // Atomic because requests read it while the test moves it. Moves add up: 60, then -10, leaves
  // 50.
  std::atomic<int64_t> offset_{0};
  int port_ = 0;
};
