/*
 * Keeps a process-wide table of named providers and calls them in name order to build the object
 * that the "state" request starts from.
 */
#include "app/DriverState.h"

#include <exception>
#include <map>

namespace {
std::map<std::string, DriverState::Provider>& Providers() {
  static std::map<std::string, DriverState::Provider> providers;
  return providers;
}
}  // namespace

void DriverState::Add(std::string name, Provider provider) { Providers()[std::move(name)] = std::move(provider); }
void DriverState::Remove(const std::string& name) { Providers().erase(name); }
void DriverState::Clear() { Providers().clear(); }

nlohmann::json DriverState::Collect() {
  nlohmann::json out = nlohmann::json::object();
  for (auto& [name, provider] : Providers()) {
    // Caught for each provider, so one failure costs only its own key.
    try {
      out[name] = provider ? provider() : nlohmann::json();
    } catch (const std::exception& e) {
      out[name] = {{"error", e.what()}};
    }
  }
  return out;
}
