#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/GameScene.h"
#include "engine/DataDirectory.h"
#include "engine/Log.h"
#include "engine/LogFile.h"
#include "engine/Resources.h"

#ifndef ZORVIK_VERSION
#define ZORVIK_VERSION "0.0.0"
#endif
#ifndef ZORVIK_COMMIT
#define ZORVIK_COMMIT "unknown"
#endif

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
  if (line->version) {
    std::printf("zorvik %s (commit %s)\n", ZORVIK_VERSION, ZORVIK_COMMIT);
    return 0;
  }
  engine::Log::SetLevel(line->logLevel);
  // A run given its own data directory keeps its log there too, so test and
  // development runs leave the player's state directory alone.
  const std::filesystem::path logDir =
      line->dataDir.empty() ? engine::DataDirectory::DefaultLogDir() : std::filesystem::path(line->dataDir) / "log";
  engine::LogFile::Open(logDir);
  // The run's first lines are for the log file: the terminal shows no more
  // than before (a start without a display prints its one line only).
  engine::Log::SetEcho(false);
  engine::Log::Info(std::string("zorvik ") + ZORVIK_VERSION + " (commit " + ZORVIK_COMMIT + ")");
  engine::Log::Info("resources from " + engine::Resources::Root().string());
  engine::Log::SetEcho(true);
  // ZORVIK_SHOWCASE=1 shows the engine's showcase instead of the game.
  const char* showcase = std::getenv("ZORVIK_SHOWCASE");
  if (!showcase || !*showcase || std::string(showcase) == "0")
    App::SetSceneBuilder([](App& app) { BuildGameScene(app); });
  int status = 0;
  {
    App app(*line);
    status = app.Run();
  }
  engine::LogFile::Close();
  return status;
}
