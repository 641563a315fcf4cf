/*
 * Answers questions about the host, asking an override before the host itself. The overrides are
 * shared by the whole process, and setting one to nothing brings the host's own answer back. The
 * language setting is weaker than the others: when it yields no usable code, Language() goes on to
 * the environment.
 */
#include "engine/Device.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstdlib>

namespace engine {
namespace {
std::optional<NetworkReachability> reachabilityOverride;
std::optional<bool> developmentOverride;
std::optional<std::string> languageSetting;

// Any interface that is up, running and not loopback with an address counts
// as a local area network.
NetworkReachability ProbeInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool found = false;
  for (ifaddrs* it = list; it && !found; it = it->ifa_next) {
    // getifaddrs can list an interface that has no address; such an entry does not count as a
    // network.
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

std::string Device::LanguageOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  std::size_t end = locale.find_first_of("_-.@");
  // For "ja_JP.UTF-8" the separator is at 2, which leaves "ja". Without a separator end is npos
  // and the whole string is taken.
  std::string_view code = locale.substr(0, end);
  // "C" is too short and "POSIX" too long, so both give the empty answer.
  if (code.size() < 2 || code.size() > 3) return {};
  std::string out;
  for (char c : code) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return {};
    out += c;
  }
  return out;
}

std::string Device::Language() {
  if (languageSetting) {
    if (std::string code = LanguageOfLocale(*languageSetting); !code.empty()) return code;
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string code = LanguageOfLocale(value);
    // A variable that is set ends the search even if it names no language: with LC_ALL=C the
    // answer is "en", whatever LANG holds.
    return code.empty() ? "en" : code;
  }
  return "en";
}

void Device::SetLanguageSetting(std::optional<std::string> value) { languageSetting = std::move(value); }

}  // namespace engine
