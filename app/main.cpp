/*
 * Parses the arguments, chooses the scene builder and runs the app; a bad command line exits with
 * 2 before an App exists.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/GameScene.h"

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
  // ZORVIK_SHOWCASE=1 shows the engine's showcase instead of the game.
  const char* showcase = std::getenv("ZORVIK_SHOWCASE");
  // Unset, empty and "0" all mean the game; other values, even "no", leave the builder unset.
  if (!showcase || !*showcase || std::string(showcase) == "0")
    App::SetSceneBuilder([](App& app) { BuildGameScene(app); });
  App app(*line);
  return app.Run();
}
