#pragma once

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/WebRequests.h"
#include "services/Time_Manager.h"
#include "tests/support/LoopbackServer.h"

// A time source on loopback whose "date" is the engine's device clock when
// the source was made, and a Time_Manager in the scene that has read it:
// the server time is ready, as after a good start.
class ServerClock {
 public:
  explicit ServerClock(engine::Engine& engine) : client_(engine) {
    const std::time_t now = std::chrono::system_clock::to_time_t(engine.GetClocks().DeviceNow());
    server_.Get("/", [now](const httplib::Request&, httplib::Response& res) {
      std::tm utc{};
      gmtime_r(&now, &utc);
      char date[64];
      std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
      res.set_header("Date", date);
    });
    server_.set_keep_alive_max_count(1);
    const int port = ServeOnLoopback(server_, thread_);
    engine::Device::OverrideReachability(engine::NetworkReachability::ViaLocalAreaNetwork);
    time_ = engine.GetScene().CreateObject("Time_Manager")->AddComponent<Time_Manager>();
    time_->url = "http://127.0.0.1:" + std::to_string(port) + "/";
    engine.Frame();  // starts the download
    for (int i = 0; i < 1000 && !Time_Manager::IsReady(); ++i) {
      client_.WaitForResults(std::chrono::seconds(20));
      engine.Frame();
    }
    engine::Device::OverrideReachability(engine::NetworkReachability::NotReachable);
  }
  ~ServerClock() {
    server_.stop();
    thread_.join();
  }
  ServerClock(const ServerClock&) = delete;
  ServerClock& operator=(const ServerClock&) = delete;

  Time_Manager* Manager() const { return time_; }

 private:
  engine::WebRequests client_;
  httplib::Server server_;
  std::thread thread_;
  Time_Manager* time_ = nullptr;
};
