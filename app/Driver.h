#pragma once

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
//   quit
// A bad line is answered {"ok":false,"error":…} and the driver reads on; the
// end of input quits like "quit". docs/driver.md is the reference.
class Driver {
 public:
  explicit Driver(App& app) : app_(&app) {}
  // Serves requests until quit or end of input; the process' exit status.
  int Run(std::istream& in, std::ostream& out);
  // One request line to its answer.
  nlohmann::json Handle(const std::string& line);
  bool Done() const { return done_; }

 private:
  nlohmann::json Dispatch(const nlohmann::json& request);
  nlohmann::json Tree(const nlohmann::json& request);
  nlohmann::json Tap(const nlohmann::json& request, bool hold);
  nlohmann::json Quit();

  App* app_;
  bool done_ = false;
};
