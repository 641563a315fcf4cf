#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// Info, warning and error lines to stderr, an optional log file, and a ring
// buffer that the driver and tests read. Registered secrets are masked before
// a line is kept, printed or written. Lines below the level set are still kept
// in the ring but neither printed nor written.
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
  static void SetLevel(LogLevel least);
  // Each line also goes to this file, stamped with the UTC time; null stops
  // it. The caller keeps the file open until it sets another.
  static void SetFile(std::FILE* file);

  static constexpr std::size_t kCapacity = 2000;
  static constexpr std::size_t kMinSecretLength = 4;
};

const char* LogLevelName(LogLevel level);
// "info", "warning" or "error"; false for anything else.
bool ParseLogLevel(std::string_view text, LogLevel& out);

}  // namespace engine
