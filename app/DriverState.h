#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

// What the driver's "state" request reports beyond time, frame and pause:
// each provider adds one key. The game's wiring adds its own
// (DriverState::Add("game_state", [] { return nlohmann::json(...); })).
class DriverState {
 public:
  using Provider = std::function<nlohmann::json()>;
  // A later provider under the same name replaces the earlier one.
  static void Add(std::string name, Provider provider);
  static void Remove(const std::string& name);
  static void Clear();
  // Every provider's answer; one that throws reports {"error": what}.
  static nlohmann::json Collect();
};
