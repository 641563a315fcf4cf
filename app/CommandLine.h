#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"

// What the command line asked for.
struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool driver = false;
  std::optional<double> seconds;
  std::string screenshot;
  std::string dataDir;
  std::string configFile;
  uint64_t seed = 1;
  std::string lang;
  engine::LogLevel logLevel = engine::LogLevel::Info;
};

// Longest run --seconds may ask for: a typo must not make a run that never ends.
inline constexpr double kMaxRunSeconds = 86400;

// Parses argv; on a bad option returns nothing and sets `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string CommandLineHelp();
