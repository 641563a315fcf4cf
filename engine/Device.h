#pragma once

#include <optional>
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// Facts about the machine the game runs on. Each can be overridden, so tests
// and the driver can play a phone without network or in another language.
class Device {
 public:
  // Checks the host's interfaces unless overridden.
  static NetworkReachability Reachability();
  static void OverrideReachability(std::optional<NetworkReachability> value);

  static bool IsDevelopmentBuild();
  static void OverrideDevelopmentBuild(std::optional<bool> value);
};

}  // namespace engine
