#include "engine/Device.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace engine {
namespace {
std::optional<NetworkReachability> reachabilityOverride;
std::optional<bool> developmentOverride;

// Any interface that is up, running and not loopback with an address counts
// as a local area network.
NetworkReachability ProbeInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool found = false;
  for (ifaddrs* it = list; it && !found; it = it->ifa_next) {
    if (!it->ifa_addr) continue;
    unsigned flags = it->ifa_flags;
    found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return found ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
}
}  // namespace

NetworkReachability Device::Reachability() { return reachabilityOverride ? *reachabilityOverride : ProbeInterfaces(); }

void Device::OverrideReachability(std::optional<NetworkReachability> value) { reachabilityOverride = value; }

bool Device::IsDevelopmentBuild() {
  if (developmentOverride) return *developmentOverride;
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

void Device::OverrideDevelopmentBuild(std::optional<bool> value) { developmentOverride = value; }

}  // namespace engine
