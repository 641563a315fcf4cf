#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>

namespace {
bool ParseDouble(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(out);
}
bool ParseU64(const std::string& text, uint64_t& out) {
  if (text.empty() || text[0] == '-') return false;
  char* end = nullptr;
  out = std::strtoull(text.c_str(), &end, 10);
  return end && *end == '\0';
}
}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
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
        error = "--seed needs a whole number, not \"" + text + "\"";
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

std::string CommandLineHelp() {
  return "usage: zorvik [options]\n"
         "  --headless         run without window or audio; time is simulated\n"
         "  --driver           read JSON requests on stdin, answer on stdout\n"
         "  --seconds N        run N seconds and exit\n"
         "  --screenshot FILE  write the last frame as PNG\n"
         "  --data-dir DIR     where the preferences and saves live\n"
         "  --config FILE      settings file to read\n"
         "  --seed N           seed of the random generator\n"
         "  --lang ko|en|ja    language of the texts\n"
         "  --help             this text\n";
}
