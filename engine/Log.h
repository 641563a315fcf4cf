#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// Info, warning and error lines to stderr and a ring buffer that the driver and
// tests read. Registered secrets are masked before a line is kept or printed.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Most recent lines, oldest first.
  static std::vector<LogLine> Recent(std::size_t max = kCapacity);
  static bool Contains(std::string_view fragment);
  static void Clear();

  // Any later line containing this text has it replaced by "***". A secret
  // shorter than kMinSecretLength is refused with a warning (false).
  static bool AddSecret(std::string secret);
  static void ClearSecrets();

  static void SetEcho(bool toStderr);

  static constexpr std::size_t kCapacity = 2000;
  static constexpr std::size_t kMinSecretLength = 4;
};

const char* LogLevelName(LogLevel level);

}  // namespace engine
