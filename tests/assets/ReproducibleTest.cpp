// The committed sounds, textures and application icons are exactly what the generators write:
// anyone can rebuild them, and a change to a recipe shows up as a failing
// test until the files are regenerated and committed.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/tools/AppIcon.h"
#include "app/tools/ArtLibrary.h"
#include "app/tools/GeneratedFile.h"
#include "app/tools/SoundLibrary.h"
#include "tests/assets/AssetFiles.h"

namespace {

struct Generator {
  const char* name;
  std::function<std::vector<tools::GeneratedFile>()> generate;
  const char* folder;  // under resources/
  const char* extension;
  const char* command;  // what writes them
};

void PrintTo(const Generator& g, std::ostream* os) { *os << g.name; }

class ReproducibleTest : public ::testing::TestWithParam<Generator> {};

TEST_P(ReproducibleTest, WritesTheCommittedFilesByteForByte) {
  const Generator& g = GetParam();
  ScratchDir out;
  std::string failed;
  ASSERT_TRUE(tools::WriteGenerated(out.path(), g.generate(), failed)) << failed;

  const std::filesystem::path committed = ResourcesDir() / g.folder;
  const std::set<std::string> written = FilesUnder(out.path(), g.extension);
  ASSERT_FALSE(written.empty());
  // Every committed file comes from the generator, and the generator writes nothing uncommitted.
  EXPECT_EQ(FilesUnder(committed, g.extension), written);
  std::vector<std::string> differing;
  for (const std::string& file : written)
    if (ReadBytes(out.path() / file) != ReadBytes(committed / file)) differing.push_back(file);
  std::string list;
  for (std::size_t i = 0; i < differing.size() && i < 5; ++i) list += " " + differing[i];
  EXPECT_TRUE(differing.empty()) << differing.size() << " files differ (regenerate with " << g.command << "):" << list;
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ReproducibleTest,
    ::testing::Values(Generator{"zorvik_sounds", tools::GenerateSounds, "Sounds", ".wav", "zorvik_sounds"},
                      Generator{"zorvik_art", tools::GenerateArt, "Textures", ".png", "zorvik_art"},
                      Generator{"zorvik_icons", tools::GenerateAppIcons, "../dist/icons", ".png",
                                "zorvik_art --icons"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeneratedFileTest, ReportsThePathItCannotWrite) {
  ScratchDir out;
  { std::ofstream(out.path() / "blocker") << "a file where a folder should be"; }
  std::string failed;
  EXPECT_FALSE(tools::WriteGenerated(out.path(), {{"blocker/inside.png", {1, 2, 3}}}, failed));
  EXPECT_NE(failed.find("blocker"), std::string::npos) << failed;
}

}  // namespace
