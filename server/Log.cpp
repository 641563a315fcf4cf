#include "server/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace server {
namespace {

std::atomic<Level> g_level{Level::kInfo};

const char* Name(Level level) {
  switch (level) {
    case Level::kDebug:
      return "debug";
    case Level::kInfo:
      return "info";
    case Level::kWarn:
      return "warn";
    case Level::kError:
      return "error";
  }
  return "?";
}

}  // namespace

bool ParseLevel(const std::string& text, Level* out) {
  for (Level l : {Level::kDebug, Level::kInfo, Level::kWarn, Level::kError})
    if (text == Name(l)) {
      *out = l;
      return true;
    }
  return false;
}

void SetLevel(Level level) { g_level = level; }
bool Enabled(Level level) { return level >= g_level.load(); }

void Log(Level level, const std::string& text) {
  if (!Enabled(level)) return;
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
  // One fprintf per line, so lines of several threads never interleave.
  std::fprintf(stderr, "%s.%03dZ %s %s\n", stamp, millis, Name(level), text.c_str());
}

}  // namespace server
