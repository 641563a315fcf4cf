#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/Engine.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto line = ParseCommandLine(args, error);
  if (!line) {
    std::fprintf(stderr, "zorvik: %s\n", error.c_str());
    return 2;
  }
  if (line->help) {
    std::fputs(CommandLineHelp().c_str(), stdout);
    return 0;
  }

  engine::EngineConfig config;
  config.seed = line->seed;
  engine::Engine engine(config);
  engine.GetClocks().UseSimulated(std::chrono::system_clock::now());
  const double seconds = line->seconds.value_or(line->headless ? 10.0 : 10.0);
  const auto started = std::chrono::steady_clock::now();
  engine.RunFor(seconds);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("zorvik: ran %.1f s of game in %lld frames (%.2f s wall)\n", engine.GameTime(),
              static_cast<long long>(engine.FrameCount()), wall);
  return 0;
}
