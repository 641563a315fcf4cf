#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"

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
  App app(*line);
  return app.Run();
}
