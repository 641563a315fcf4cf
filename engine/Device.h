#pragma once

#include <optional>
#include <string>
#include <string_view>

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

  // The device language as a lower-case ISO 639 code ("ko", "en", "ja", ...):
  // the language setting when there is one, else the environment's locale
  // (LC_ALL, then LC_MESSAGES, then LANG: the first one set decides), else "en".
  static std::string Language();
  // The settings' (or --lang) language, a code or a locale; nothing to follow
  // the environment again.
  static void SetLanguageSetting(std::optional<std::string> value);
  // "ja_JP.UTF-8" -> "ja", "ko" -> "ko", "C" / "POSIX" / junk -> "".
  static std::string LanguageOfLocale(std::string_view locale);
};

}  // namespace engine
