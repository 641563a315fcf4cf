// Draws the game's textures (boards, chips, batteries, effects, interface and
// story pictures) as PNG files, or with --icons the application icon in the
// desktop's sizes.
// Usage: zorvik_art [output folder]   (default: the source tree's resources/Textures)
//        zorvik_art --icons [folder]  (default: the source tree's dist/icons)

#include <cstdio>
#include <cstring>
#include <string>

#include "app/tools/AppIcon.h"
#include "app/tools/ArtLibrary.h"
#include "app/tools/GeneratedFile.h"

int main(int argc, char** argv) {
  const bool icons = argc > 1 && std::strcmp(argv[1], "--icons") == 0;
  const int folder = icons ? 2 : 1;
  const std::filesystem::path source(ZORVIK_SOURCE_DIR);
  std::filesystem::path out = argc > folder ? std::filesystem::path(argv[folder])
                              : icons       ? source / "dist" / "icons"
                                            : source / "resources" / "Textures";
  std::vector<tools::GeneratedFile> files = icons ? tools::GenerateAppIcons() : tools::GenerateArt();
  std::string failed;
  if (!tools::WriteGenerated(out, files, failed)) {
    std::fprintf(stderr, "zorvik_art: cannot write %s\n", failed.c_str());
    return 1;
  }
  std::printf("zorvik_art: wrote %zu files to %s\n", files.size(), out.string().c_str());
  return 0;
}
