#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The random id and secret with which this install signs in to the games
// service without asking the player. Made once and kept in the data
// directory, readable by its owner only (mode 0600).
struct DeviceCredential {
  std::string device_id;
  std::string secret;

  // Random bytes as lower-case hex; the system's cryptographic source by default.
  using RandomHex = std::function<std::string(std::size_t bytes)>;
  static std::string SystemRandomHex(std::size_t bytes);

  // A new credential (16-byte id, 32-byte secret).
  static DeviceCredential Make(const RandomHex& random);
  // The credential kept at `path`; nothing, with `error` set, when the file
  // is missing or unreadable.
  static std::optional<DeviceCredential> Read(const std::filesystem::path& path, std::string* error);
  // Writes it to `path` (mode 0600) in one step: a crash leaves the old file
  // or the new one, never half of one.
  bool Write(const std::filesystem::path& path, std::string* error) const;
};

}  // namespace platform
