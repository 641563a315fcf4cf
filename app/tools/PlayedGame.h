#pragma once

// The real game, built in-process as the binary builds it, played through
// its driver's own requests (taps, holds, the back key, advance, pause and
// resume, the device clock) on simulated time. The device clock starts at a
// fixed date and the game's time source is a world clock of our own, so a
// run depends on nothing but its seed.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "app/App.h"
#include "app/Driver.h"
#include "app/DriverState.h"
#include "app/GameScene.h"
#include "app/tools/WorldClock.h"
#include "data/CommonValue.h"
#include "engine/Engine.h"
#include "engine/WebRequests.h"
#include "flow/Singleton.h"

class PlayedGame {
 public:
  struct Options {
    std::filesystem::path dir;  // the player's own: data, settings, XDG homes
    uint64_t seed = 1;
    int64_t start_time = 0;  // the device clock when the game starts, seconds since 1970
    std::string lang = "en";
  };

  explicit PlayedGame(const Options& options) {
    namespace fs = std::filesystem;
    fs::create_directories(options.dir);
    // The time source may be asked while the game starts, before the first
    // advance: it answers with the start, not with 1970.
    world_.Set(options.start_time);
    const fs::path config = options.dir / "settings.json";
    // A release phone's advertisements: a video runs its countdown before it pays.
    std::ofstream(config) << nlohmann::json{{"time_server_url", world_.Url()}, {"development_build", "no"}};
    ::setenv("XDG_CONFIG_HOME", (options.dir / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (options.dir / "share").c_str(), 1);
    // Plain game objects outlive an app; a new run starts from fresh ones.
    Singleton<CommonValue>::ResetInstance();
    App::SetSceneBuilder([](App& app) { BuildGameScene(app); });
    CommandLine line;
    line.headless = true;
    line.driver = true;
    line.seed = options.seed;
    line.dataDir = (options.dir / "data").string();
    line.configFile = config.string();
    line.lang = options.lang;
    app_ = std::make_unique<App>(line);
    app_->GetEngine().GetClocks().UseSimulated(
        std::chrono::system_clock::time_point(std::chrono::seconds(options.start_time)));
    app_->Open();
    driver_ = std::make_unique<Driver>(*app_);
  }
  ~PlayedGame() {
    if (!driver_->Done()) driver_->Handle(R"({"cmd":"quit"})");
    driver_.reset();
    app_.reset();
    DriverState::Clear();
    Singleton<CommonValue>::ResetInstance();
  }
  PlayedGame(const PlayedGame&) = delete;
  PlayedGame& operator=(const PlayedGame&) = delete;

  // One driver request; a refused one throws with the driver's reason.
  nlohmann::json Ask(const nlohmann::json& request) {
    ++asked_[request["cmd"].get<std::string>()];
    nlohmann::json answer = driver_->Handle(request.dump());
    if (!answer.value("ok", false))
      throw std::runtime_error(request.dump() + " -> " + answer.value("error", std::string("refused")));
    return answer;
  }
  // The same, for requests that may fairly be refused (a tap that nothing takes).
  nlohmann::json Try(const nlohmann::json& request) {
    ++asked_[request["cmd"].get<std::string>()];
    return driver_->Handle(request.dump());
  }
  // Requests asked so far, by command.
  const std::map<std::string, int>& Asked() const { return asked_; }

  nlohmann::json State() {
    nlohmann::json state = Ask({{"cmd", "state"}});
    if (const auto& time = state["server_time"]; time.is_object()) time_ready_ = time.value("ready", false);
    return state;
  }
  // Whole frames of play. Until the time source has answered, one frame at a
  // time, waiting for its answer where one is asked: the world clock reports
  // the device clock of the frame that asked, and the answer comes in the
  // next frame, however long the machine took.
  void Advance(double seconds) {
    constexpr double kFrame = 1.0 / 30;
    int frames = static_cast<int>(std::lround(seconds / kFrame));
    while (frames > 0) {
      world_.Set(DeviceSeconds());
      engine::WebRequests* web = engine::WebRequests::Current();
      if (time_ready_ && (!web || web->Pending() == 0)) {
        Ask({{"cmd", "advance"}, {"seconds", frames * kFrame}});
        return;
      }
      Ask({{"cmd", "advance"}, {"seconds", kFrame}});
      --frames;
      if (web && web->Pending() > 0) web->WaitForResults(std::chrono::seconds(10));
      if (frames % 15 == 0) State();
    }
  }
  nlohmann::json TapAt(double x, double y) { return Try({{"cmd", "tap"}, {"x", x}, {"y", y}}); }
  nlohmann::json Tap(const std::string& path) { return Try({{"cmd", "tap"}, {"path", path}}); }
  // A finger held at (x, y) for `seconds` of play, then lifted.
  nlohmann::json Hold(double x, double y, double seconds) {
    return Try({{"cmd", "hold"}, {"x", x}, {"y", y}, {"seconds", seconds}});
  }
  // Every node of the subtree at `path`, by path (the whole scene for "").
  std::map<std::string, nlohmann::json> Tree(const std::string& path = "") {
    nlohmann::json request = {{"cmd", "tree"}};
    if (!path.empty()) request["path"] = path;
    nlohmann::json answer = Try(request);
    std::map<std::string, nlohmann::json> nodes;
    if (!answer.value("ok", false)) return nodes;
    for (auto& node : answer["nodes"]) {
      std::string path = node["path"].get<std::string>();
      nodes[path] = std::move(node);
    }
    return nodes;
  }
  bool Active(const std::string& path) {
    auto nodes = Tree(path);
    auto it = nodes.find(path);
    return it != nodes.end() && it->second.value("active", false);
  }
  // The phone put away for `seconds` and taken up again: the game pauses and
  // saves, the clocks move on, it resumes and pays the absence.
  void Away(double seconds) {
    Ask({{"cmd", "pause"}});
    Advance(1.0 / 30);
    // Time really away (a clock moved alone pays nothing), a day per request at most.
    for (double left = seconds; left > 0; left -= 86400) Ask({{"cmd", "sleep"}, {"seconds", std::min(left, 86400.0)}});
    world_.Set(DeviceSeconds());
    Ask({{"cmd", "resume"}});
  }
  // Quits the way the game quits (it saves).
  void Quit() {
    if (!driver_->Done()) Ask({{"cmd", "quit"}});
  }

  // Seconds since 1970 on the device clock, to the microsecond.
  double DeviceTime() const {
    return std::chrono::duration<double>(app_->GetEngine().GetClocks().DeviceNow().time_since_epoch()).count();
  }
  double GameTime() const { return app_->GetEngine().GameTime(); }

 private:
  int64_t DeviceSeconds() const { return static_cast<int64_t>(std::floor(DeviceTime())); }

  WorldClock world_;
  std::unique_ptr<App> app_;
  std::unique_ptr<Driver> driver_;
  bool time_ready_ = false;
  std::map<std::string, int> asked_;
};
