/*
 * Runs every log line through one routine that masks it, prints it, writes it to a file and keeps
 * it in memory. Info, Warning and Error only pick the level for Write. What the functions share
 * sits in one LogState, read and changed under its mutex. That mutex is not recursive, so nothing
 * here may log while holding it. New settings and secrets apply to later lines; lines already kept
 * are not gone over again.
 */
#include "engine/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::deque<LogLine> lines;
  std::vector<std::string> secrets;
  bool echo = true;
  // Compared with >=, so the enumerators of LogLevel must stay in rising order of severity.
  LogLevel least = LogLevel::Info;
  // Borrowed: this code writes and flushes it but does not close it.
  std::FILE* file = nullptr;
};

// Built on the first call, so logging also works from the constructors of other static objects.
LogState& State() {
  static LogState state;
  return state;
}

// Every character inside any occurrence of any secret is hidden, and each run
// of hidden characters becomes one "***". Done all at once, so no order of
// the secrets and no overlap between them leaves a piece of one in sight.
std::string Mask(std::string text, const std::vector<std::string>& secrets) {
  // Stays empty until the first match, so a line without secrets is returned unchanged.
  std::vector<bool> hidden;
  for (const auto& secret : secrets) {
    // Moves on by one character, not by the secret's length, to catch occurrences that overlap:
    // "abab" in "ababab" is found at 0 and 2, and all six characters become a single "***".
    for (auto pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos + 1)) {
      if (hidden.empty()) hidden.assign(text.size(), false);
      std::fill(hidden.begin() + static_cast<std::ptrdiff_t>(pos),
                hidden.begin() + static_cast<std::ptrdiff_t>(pos + secret.size()), true);
    }
  }
  if (hidden.empty()) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!hidden[i]) {
      out += text[i];
    } else if (i == 0 || !hidden[i - 1]) {
      out += "***";
    }
  }
  return out;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  // Reached only by a value outside the enumerators.
  return "info";
}

// The match is exact and case-sensitive; on false, out keeps its old value.
bool ParseLogLevel(std::string_view text, LogLevel& out) {
  for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    if (text == LogLevelName(level)) {
      out = level;
      return true;
    }
  }
  return false;
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Masked before the level is looked at, because lines below the level are kept too.
  LogLine line{level, Mask(std::string(text), s.secrets)};
  if (level >= s.least) {
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.text.c_str());
    if (s.file) {
      using namespace std::chrono;
      const auto now = system_clock::now();
      const std::time_t seconds = system_clock::to_time_t(now);
      const int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
      std::tm utc{};
      gmtime_r(&seconds, &utc);
      char stamp[32];
      std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
      std::fprintf(s.file, "%s.%03dZ %s %s\n", stamp, millis, LogLevelName(level), line.text.c_str());
      // Flushed per line: the last lines before a crash are the ones wanted.
      std::fflush(s.file);
    }
  }
  // Comes last because the move empties line, whose text the output above still needs.
  s.lines.push_back(std::move(line));
  while (s.lines.size() > kCapacity) s.lines.pop_front();
}

std::vector<LogLine> Log::Recent(std::size_t max) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Clamped so that the start iterator cannot fall before the first line.
  std::size_t n = std::min(max, s.lines.size());
  return {s.lines.end() - static_cast<std::ptrdiff_t>(n), s.lines.end()};
}

bool Log::Contains(std::string_view fragment) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  for (const auto& line : s.lines) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void Log::Clear() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
}

bool Log::AddSecret(std::string secret) {
  // There is nothing to mask, so this counts as success and no empty string reaches Mask.
  if (secret.empty()) return true;
  // Done before the lock is taken, since Warning locks the same mutex in Write.
  if (secret.size() < kMinSecretLength) {
    // Masking it would blank those few letters in every line, which hides
    // nothing worth hiding and garbles the log.
    Warning("A secret of fewer than " + std::to_string(kMinSecretLength) +
            " characters is too short to be masked in the log; it is not masked");
    return false;
  }
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.secrets.push_back(std::move(secret));
  return true;
}

void Log::ClearSecrets() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.secrets.clear();
}

void Log::SetEcho(bool toStderr) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = toStderr;
}

void Log::SetLevel(LogLevel least) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.least = least;
}

void Log::SetFile(std::FILE* file) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Write holds the lock while it prints, so once this returns no thread is still using the
  // previous file.
  s.file = file;
}

}  // namespace engine
