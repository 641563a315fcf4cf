// The real game played headless, quit, and started again on the same data
// directory: what was saved comes back and play goes on from it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/GameProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class RestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zorvik-restart-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Through the title (and, on the first start only, the story) into play.
  static void ToPlay(Game& game, bool first_start) {
    game.Advance(3.4);
    if (first_start) {
      ASSERT_EQ(game.FlowState(), "Intro_Prolog");
      for (int page = 0; page < 3; ++page) game.Tap("Canvas/Intro/Prolog/Next");
    }
    ASSERT_EQ(game.FlowState(), "InGame_Loading");
    ASSERT_EQ(game.AdvanceWhile("InGame_Loading", 10), "InGame_Game");
  }

  fs::path dir_;
};

TEST_F(RestartTest, PlayTimeAndTheSixtyOneSecondSavesComeBackAndTheLastSeenTimeHolds) {
  json progress;
  json modules;
  {
    Game game(dir_, "en");
    game.Advance(0.1);
    ASSERT_TRUE(game.State()["progress"].is_null()) << "a fresh data directory";
    ASSERT_NO_FATAL_FAILURE(ToPlay(game, true));
    game.Advance(130);  // two local saves, 61 s of play apart
    const json state = game.State();
    progress = state["progress"];
    modules = state["modules"];
    ASSERT_TRUE(progress.is_object()) << state.dump();
    EXPECT_EQ(progress["play_time_"], 122);
    EXPECT_EQ(progress["accumulate_play_time_"], 122);
    EXPECT_GT(progress["last_connect_time_"].get<double>(), 0);
    // What quitting saves: the board as it stands (no time passes before the quit).
    const json board = state["board"];
    progress["gold_"] = board["gold"];
    EXPECT_EQ(game.Finish(), 0);
  }

  Game game(dir_, "en");
  // The saves are read back whole on the first frames, before any play.
  game.Advance(0.1);
  json state = game.State();
  // Quitting saved once more: the play and the gold after the last periodic save come back too.
  const int64_t played = state["progress"]["play_time_"].get<int64_t>();
  EXPECT_GT(played, 122);
  EXPECT_EQ(state["progress"]["accumulate_play_time_"], played);
  for (const char* key : {"gold_", "board_key_", "battery_key_", "gem_"})
    EXPECT_EQ(state["progress"][key], progress[key]) << key;
  ASSERT_TRUE(state["modules"]["modules_"].is_array());
  EXPECT_EQ(state["modules"]["modules_"].size(), modules["modules_"].size());
  // The device clock a day behind the first run: the last-seen time must not follow it back.
  game.Ok({{"cmd", "clock"}, {"offset", -86400}});
  ASSERT_NO_FATAL_FAILURE(ToPlay(game, false));
  const int64_t gold_at_play = game.State()["board"]["gold"].get<int64_t>();
  EXPECT_EQ(gold_at_play, progress["gold_"].get<int64_t>()) << "play starts from the saved gold";
  game.Advance(70);
  state = game.State();
  EXPECT_EQ(state["progress"]["play_time_"], played + 61) << "counted on from the saved play time";
  EXPECT_EQ(state["progress"]["accumulate_play_time_"], played + 61);
  EXPECT_GE(state["progress"]["last_connect_time_"].get<double>(), progress["last_connect_time_"].get<double>());
  EXPECT_EQ(state["progress"]["board_key_"], progress["board_key_"]);
  EXPECT_GE(state["progress"]["gold_"].get<int64_t>(), gold_at_play) << "the board earns on from the saved gold";
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
