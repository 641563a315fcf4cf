// Draws the game's textures (boards, chips, batteries, effects, interface and
// story pictures) as PNG files.
// Usage: zorvik_art [output folder]   (default: the source tree's resources/Textures)

#include <cstdio>
#include <string>

#include "app/tools/ArtLibrary.h"
#include "app/tools/GeneratedFile.h"

int main(int argc, char** argv) {
  std::filesystem::path out =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(ZORVIK_SOURCE_DIR) / "resources" / "Textures";
  std::vector<tools::GeneratedFile> files = tools::GenerateArt();
  std::string failed;
  if (!tools::WriteGenerated(out, files, failed)) {
    std::fprintf(stderr, "zorvik_art: cannot write %s\n", failed.c_str());
    return 1;
  }
  std::printf("zorvik_art: wrote %zu files to %s\n", files.size(), out.string().c_str());
  return 0;
}
