// The tools that make and measure the game's numbers, run as their binaries:
// the committed tables are what make_data_tables writes, and the autoplayer
// replays a run exactly from its seed.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/assets/AssetFiles.h"
#include "tests/e2e/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

// Each byte becomes one char, with no conversion of line ends, so comparing two results compares
// the files byte for byte.
std::string ReadText(const fs::path& file) {
  const std::vector<uint8_t> bytes = ReadBytes(file);
  return {bytes.begin(), bytes.end()};
}

// The child's output goes to `log`, which the tests read for their failure messages and to check
// what the tool says. The caller holds the child through the returned pointer and has to Wait
// before it relies on the files the tool writes.
std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args, const fs::path& log) {
  return std::make_unique<ChildProcess>(args, std::vector<std::string>{}, log.string());
}

TEST(DataTablesTest, TheCommittedTablesAreWhatMakeDataTablesWrites) {
  ScratchDir out;
  auto tool = Start({ZORVIK_TOOL_DIR "/make_data_tables", out.path().string()}, out.path() / "log");
  ASSERT_TRUE(tool->Started());
  ASSERT_EQ(tool->Wait(), 0) << ReadText(out.path() / "log");
  const std::set<std::string> written = FilesUnder(out.path(), ".json");
  // Without this a tool that wrote nothing would pass, as the loop below would have nothing to
  // compare.
  ASSERT_FALSE(written.empty());
  for (const std::string& file : written)
    EXPECT_TRUE(ReadBytes(out.path() / file) == ReadBytes(ResourcesDir() / "Data" / file))
        << file << " differs from what make_data_tables writes: change the curves and regenerate, never the JSON";
}

// Half an hour of play on the four-sessions profile: the first session, an
// absence with its offline reward and (with these tables) the first
// development. The same seed writes the same CSV, also for a player who
// watches videos; another seed plays otherwise.
TEST(AutoPlayTest, OneSeedPlaysTheSameRunTwiceAndAnotherSeedAnotherRun) {
  // Declared before the runs, so it is destroyed after them: the children are gone before their
  // directory is.
  ScratchDir out;
  struct Run {
    std::string seed, name, player;
    std::unique_ptr<ChildProcess> child;
  } runs[] = {{"1", "first", "no_ads", nullptr},
              {"1", "again", "no_ads", nullptr},
              {"2", "other", "no_ads", nullptr},
              {"1", "videos", "ads_when_offered", nullptr},
              {"1", "videos again", "ads_when_offered", nullptr}};
  // All five are started before any is waited for, so they run side by side; each has its own CSV
  // and log, named after the run.
  for (Run& run : runs) {
    run.child = Start({ZORVIK_TOOL_DIR "/autoplay", "--profile", "four_sessions", "--player", run.player, "--seed",
                       run.seed, "--minutes", "30", "--csv", (out.path() / (run.name + ".csv")).string()},
                      out.path() / (run.name + ".log"));
    ASSERT_TRUE(run.child->Started());
  }
  for (Run& run : runs)
    EXPECT_EQ(run.child->Wait(std::chrono::seconds(240)), 0)
        << run.name << ": " << ReadText(out.path() / (run.name + ".log"));

  const std::string first = ReadText(out.path() / "first.csv");
  // The comma before and the line end after tie the match to a whole last cell of a row, not to
  // words inside a longer event.
  EXPECT_NE(first.find(",session end\n"), std::string::npos) << "the phone was put away";
  EXPECT_NE(first.find(",session start\n"), std::string::npos);
  // Compared inside EXPECT_TRUE, so that a failure doesn't print two whole CSVs.
  EXPECT_TRUE(first == ReadText(out.path() / "again.csv")) << "one seed, two runs";
  EXPECT_FALSE(first == ReadText(out.path() / "other.csv")) << "the seed is what the run depends on";
  const std::string videos = ReadText(out.path() / "videos.csv");
  EXPECT_NE(videos.find(",booster BoosterGold\n"), std::string::npos) << "a booster bought by its video";
  EXPECT_TRUE(videos == ReadText(out.path() / "videos again.csv")) << "the videos replay too";
}

// A wrong argument must end the tool with exit code 2 and a message naming the option. The first
// case has a bad profile; the other two have a good one, so it is the second option that is
// refused.
TEST(AutoPlayTest, RefusesAnUnknownScheduleOrKindOfPlayer) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--profile", "weekends"}, "--profile must be"},
      {{"--profile", "always_on", "--player", "whale"}, "--player must be"},
      {{"--profile", "always_on", "--reassemble-after", "soon"}, "bad value for --reassemble-after"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // A new directory for each case, so the log holds this case's message only.
    ScratchDir out;
    std::vector<std::string> args = {ZORVIK_TOOL_DIR "/autoplay"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto tool = Start(args, out.path() / "log");
    ASSERT_TRUE(tool->Started());
    EXPECT_EQ(tool->Wait(), 2);
    EXPECT_NE(ReadText(out.path() / "log").find(c.says), std::string::npos) << ReadText(out.path() / "log");
  }
}

TEST(AutoPlayTest, RefusesADirectoryThatHoldsAGameAlready) {
  ScratchDir out;
  // An empty `data` folder is enough for the refusal: no save or other game file is put in it.
  fs::create_directories(out.path() / "data");
  auto tool =
      Start({ZORVIK_TOOL_DIR "/autoplay", "--profile", "always_on", "--dir", out.path().string()}, out.path() / "log");
  ASSERT_TRUE(tool->Started());
  EXPECT_EQ(tool->Wait(), 2);
  EXPECT_NE(ReadText(out.path() / "log").find("fresh directory"), std::string::npos) << ReadText(out.path() / "log");
}

}  // namespace
