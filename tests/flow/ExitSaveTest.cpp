#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "engine/JsonRecord.h"
#include "engine/input/Input.h"
#include "tests/flow/FlowTestScene.h"

namespace {

std::optional<Game_Data> Stored(FlowTestScene& s) {
  return engine::JsonRecord::FromJson<Game_Data>(EncryptedPrefStore::GetString(s.data->save_game_common_data_key_));
}

}  // namespace

// Quitting without the exit question (the window's close button, the
// driver, a signal) keeps the play since the last save.
TEST(ExitSaveTest, EveryWayOfQuittingSavesThePlayFirst) {
  struct Case {
    const char* way;
    std::function<void(engine::Engine&)> quit;
  } cases[] = {
      {"the engine quits", [](engine::Engine& e) { e.Quit(); }},
      {"a quit is asked for", [](engine::Engine& e) { engine::Input::RequestQuit(e); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    FlowTestScene s;
    s.StartGame();
    s.Run(50);
    const int64_t played = s.data->current_game_data_.play_time_;
    ASSERT_GE(played, 50);
    ASSERT_LT(Stored(s)->play_time_, played);  // the 61-second save has not come yet
    c.quit(*s.engine);
    ASSERT_TRUE(s.engine->QuitRequested());
    ASSERT_TRUE(Stored(s));
    EXPECT_EQ(Stored(s)->play_time_, played);
    EXPECT_EQ(Stored(s)->accumulate_play_time_, s.data->current_game_data_.accumulate_play_time_);
  }
}

TEST(ExitSaveTest, QuittingBeforeAnythingLoadedWritesNoProgress) {
  FlowTestScene s;
  s.Run(2);  // the title
  s.engine->Quit();
  EXPECT_FALSE(EncryptedPrefStore::HasKey(s.data->save_game_common_data_key_));
}

// Play time is a saved counter; a saved value at the top stays there.
TEST(ExitSaveTest, PlayTimeSaturatesAtTheTop) {
  FlowTestScene s;
  s.StartGame();
  Game_Data& record = s.data->current_game_data_;
  record.play_time_ = std::numeric_limits<int64_t>::max();
  record.accumulate_play_time_ = std::numeric_limits<int64_t>::max() - 1;
  s.Run(3);
  EXPECT_EQ(record.play_time_, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(record.accumulate_play_time_, std::numeric_limits<int64_t>::max());
}
