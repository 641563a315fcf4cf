#pragma once

#include <string>

// The server's log: one line per event on stderr, "TIME LEVEL text", with
// the time in UTC to the millisecond; under systemd's journal "<PRIORITY>LEVEL
// text", the journal adding the time. Never given a token, secret or password.
namespace server {

enum class Level { kDebug, kInfo, kWarn, kError };

bool ParseLevel(const std::string& text, Level* out);
void SetLevel(Level level);
bool Enabled(Level level);
void Log(Level level, const std::string& text);

}  // namespace server
