#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

// Requests the driver serves beyond its own: the game's wiring adds them
// (development requests for what has no control in the game yet).
class DriverRequests {
 public:
  // A request that cannot be served; its text is the answer's error.
  struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  using Handler = std::function<nlohmann::json(const nlohmann::json& request)>;
  // A later handler of the same command replaces the earlier one.
  static void Add(std::string cmd, Handler handler);
  static void Clear();
  // The handler of `cmd`, or null.
  static const Handler* Find(const std::string& cmd);
};
