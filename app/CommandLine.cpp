/*
 * Turns the argument list into a CommandLine in one pass, left to right, and holds the help text.
 * Each option either sets a flag or takes the argument after it as its value; numbers go through
 * two strict parsers that accept the whole text or nothing. The first bad option ends the pass
 * with a message in `error` and no result.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace {
// strtod stops at the first character it cannot use, so the end must be the terminator: "5s"
// fails. An empty text would pass that test and is refused separately; isfinite refuses "inf",
// "nan" and overflows such as "1e999".
bool ParseDouble(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(out);
}
// Digits only; a value beyond 64 bits is refused, not clamped to the top.
bool ParseU64(const std::string& text, uint64_t& out) {
  // from_chars reports no error for "12x", it just stops at the x; comparing `end` with the text's
  // end refuses it.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

// `args` must not include the program's name, since index 0 is already read as an option. A
// repeated option overwrites the earlier value, and --help does not stop the pass, so a bad option
// after it still fails.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves `i` onto the value, so the loop does not read it as an option. Whatever follows is
    // taken, even another option: "--config --seed" sets the file name "--seed".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--log-level") {
      if (!value(text)) return std::nullopt;
      if (!engine::ParseLogLevel(text, line.logLevel)) {
        error = "--log-level must be info, warning or error, not \"" + text + "\"";
        return std::nullopt;
      }
    } else if (arg == "--headless") {
      line.headless = true;
    } else if (arg == "--driver") {
      line.driver = true;
    } else if (arg == "--seconds") {
      double seconds = 0;
      if (!value(text)) return std::nullopt;
      if (!ParseDouble(text, seconds) || seconds < 0) {
        error = "--seconds needs a non-negative number, not \"" + text + "\"";
        return std::nullopt;
      }
      if (seconds > kMaxRunSeconds) {
        // The cast makes the message say 86400 rather than 86400.000000.
        error = "--seconds must be at most " + std::to_string(static_cast<int64_t>(kMaxRunSeconds)) +
                " (one day), not " + text;
        return std::nullopt;
      }
      line.seconds = seconds;
    } else if (arg == "--screenshot") {
      if (!value(line.screenshot)) return std::nullopt;
    } else if (arg == "--data-dir") {
      if (!value(line.dataDir)) return std::nullopt;
    } else if (arg == "--config") {
      if (!value(line.configFile)) return std::nullopt;
    } else if (arg == "--seed") {
      if (!value(text)) return std::nullopt;
      if (!ParseU64(text, line.seed)) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, not \"" + text + "\"";
        return std::nullopt;
      }
    } else if (arg == "--lang") {
      if (!value(line.lang)) return std::nullopt;
      if (line.lang != "ko" && line.lang != "en" && line.lang != "ja") {
        error = "--lang must be ko, en or ja, not \"" + line.lang + "\"";
        return std::nullopt;
      }
    } else {
      error = "unknown option \"" + arg + "\" (try --help)";
      return std::nullopt;
    }
  }
  return line;
}

// The limits and choices are plain text here; a change to kMaxRunSeconds, the languages or the log
// levels must be made here too.
std::string CommandLineHelp() {
  return "usage: zorvik [options]\n"
         "  --headless         run without window or audio; time is simulated\n"
         "  --driver           read JSON requests on stdin, answer on stdout\n"
         "  --seconds N        run N seconds (at most 86400) and exit\n"
         "  --screenshot FILE  write the last frame as PNG\n"
         "  --data-dir DIR     where the preferences and saves live\n"
         "  --config FILE      settings file to read\n"
         "  --seed N           seed of the random generator (0 to 2^64-1)\n"
         "  --lang ko|en|ja    language of the texts\n"
         "  --log-level LEVEL  least level logged: info (default), warning or error\n"
         "  --version          the version and the commit it was built from\n"
         "  --help             this text\n"
         "The log goes to $XDG_STATE_HOME/zorvik/zorvik.log (~/.local/state/zorvik),\n"
         "or to DIR/log with --data-dir DIR; the logs of earlier runs are kept beside it.\n";
}
