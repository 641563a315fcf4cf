#pragma once

#include <cstddef>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

class App;

// The automation driver: one JSON request per line in, one JSON answer per
// line out, between frames of simulated time. Requests and their fields:
//   advance {seconds}        tree {path?}          tap {path} or {x, y}
//   hold {path or x, y; seconds}                   key {name: "back"}
//   type {path, text}
//   state                    log {count?}          screenshot {file}
//   pause / resume           clock {offset}        network {reachable}
//   screen {width, height}   quit
// A bad line is answered {"ok":false,"error":…} and the driver reads on; the
// end of input, SIGTERM and SIGINT quit like "quit". Limits: "seconds" of
// advance and hold at most kMaxSeconds (one day; ask again for more), a clock
// offset must keep the device clock in its range (about 1678 to 2261), paths
// and file names hold no NUL, a line is at most kMaxLineBytes. docs/driver.md is the reference.
class Driver {
 public:
  static constexpr double kMaxSeconds = 86400;
  static constexpr std::size_t kMaxLineBytes = 8 << 20;
  // The screen a "screen" request may set: from the window's smallest view up.
  static constexpr int kMinScreenWidth = 180, kMinScreenHeight = 320, kMaxScreenSide = 4096;

  explicit Driver(App& app) : app_(&app) {}
  // Serves requests until quit, end of input or a stop signal; the process'
  // exit status. The file-descriptor form is what the binary uses: it wakes
  // for a signal even while waiting for input.
  int Run(std::istream& in, std::ostream& out);
  int Run(int fd, std::ostream& out);
  // One request line to its answer.
  nlohmann::json Handle(const std::string& line);
  bool Done() const { return done_; }

 private:
  void Serve(const std::string& line, std::ostream& out);
  nlohmann::json Dispatch(const nlohmann::json& request);
  nlohmann::json Tree(const nlohmann::json& request);
  nlohmann::json Tap(const nlohmann::json& request, bool hold);
  nlohmann::json Drag(const nlohmann::json& request);
  nlohmann::json Quit();

  App* app_;
  bool done_ = false;
};
