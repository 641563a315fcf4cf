/*
 * Creates, stores and reloads the credential. Make draws both fields from a random source, Write
 * saves them as JSON through a temporary file, and Read accepts that JSON only if both fields are
 * non-empty strings. Failures come back as return values, with a message if the caller passed
 * somewhere to put it.
 */
#include "platform/DeviceCredential.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace platform {

std::string DeviceCredential::SystemRandomHex(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) return {};
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (unsigned char b : raw) {
    // The high half goes first: the byte 0xAF becomes "af".
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

DeviceCredential DeviceCredential::Make(const RandomHex& random) {
  const RandomHex& source = random ? random : RandomHex(&SystemRandomHex);
  // A braced list is evaluated left to right, so the id is drawn before the secret. From the
  // system source they are 32 and 64 characters long.
  return {source(16), source(32)};
}

std::optional<DeviceCredential> DeviceCredential::Read(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "no device credential at " + path.string();
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  const auto json = nlohmann::json::parse(text.str(), nullptr, false);
  // Each contains comes before its lookup, because operator[] on a const object is undefined for a
  // missing key.
  if (!json.is_object() || !json.contains("device_id") || !json["device_id"].is_string() || !json.contains("secret") ||
      !json["secret"].is_string() || json["device_id"].get<std::string>().empty() ||
      json["secret"].get<std::string>().empty()) {
    if (error) *error = "the device credential at " + path.string() + " is not readable";
    return std::nullopt;
  }
  return DeviceCredential{json["device_id"].get<std::string>(), json["secret"].get<std::string>()};
}

bool DeviceCredential::Write(const std::filesystem::path& path, std::string* error) const {
  const std::string text = nlohmann::json{{"device_id", device_id}, {"secret", secret}}.dump();
  // Kept in the same directory, so the rename stays within one filesystem and can replace the old
  // file in one step.
  const std::filesystem::path temp = path.string() + ".new";
  auto fail = [&](const std::string& what) {
    if (error) *error = what + " " + temp.string() + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  };
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot create");
  // A file left by an older umask or a copy keeps no wider rights.
  ::fchmod(fd, 0600);
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return fail("cannot write");
    }
    written += static_cast<std::size_t>(n);
  }
  // The contents have to reach the disk before the rename; otherwise a crash could leave the final
  // name on an incomplete file.
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("cannot sync");
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot rename");
  return true;
}

}  // namespace platform
