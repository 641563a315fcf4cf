// Writes the game's sound effects and music as WAV files.
// Usage: zorvik_sounds [output folder]   (default: the source tree's resources/Sounds)

#include <cstdio>
#include <string>

#include "app/tools/GeneratedFile.h"
#include "app/tools/SoundLibrary.h"

int main(int argc, char** argv) {
  std::filesystem::path out =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(ZORVIK_SOURCE_DIR) / "resources" / "Sounds";
  std::vector<tools::GeneratedFile> files = tools::GenerateSounds();
  std::string failed;
  if (!tools::WriteGenerated(out, files, failed)) {
    std::fprintf(stderr, "zorvik_sounds: cannot write %s\n", failed.c_str());
    return 1;
  }
  std::printf("zorvik_sounds: wrote %zu files to %s\n", files.size(), out.string().c_str());
  return 0;
}
