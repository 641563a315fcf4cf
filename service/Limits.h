#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the service accepts from outside: sizes and the shapes of names.
namespace service {

inline constexpr std::size_t kMaxSaveBytes = 1024 * 1024;
inline constexpr std::size_t kMaxDescriptionBytes = 1024;
// A saved game of 1 MiB can take six times that in JSON escapes.
inline constexpr std::size_t kMaxBodyBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kTokenBytes = 32;
inline constexpr std::size_t kMinSecretBytes = 16, kMaxSecretBytes = 256;
inline constexpr std::size_t kMinPasswordBytes = 8, kMaxPasswordBytes = 1024;

// 1 to 64 of A-Z a-z 0-9 . _ -, not starting with a dot.
bool IsSaveName(std::string_view name);
// 1 to 128 of A-Z a-z 0-9 . _ : -.
bool IsDeviceId(std::string_view id);
// A token as the service hands them out: 64 lower-case hex digits.
bool IsToken(std::string_view token);
// The address trimmed and in lower case, or empty when it is no address.
std::string NormalizeEmail(std::string_view email);

}  // namespace service
