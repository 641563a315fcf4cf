#include <gtest/gtest.h>

#include "engine/JsonRecord.h"
#include "tests/flow/FlowTestScene.h"

// A saved board key the board table does not have would leave every start on
// the loading screen; the board falls back to the default one and the rest of
// the progress stays.
TEST(BoardKeyRepairTest, AnUnknownSavedBoardFallsBackToTheDefaultBoard) {
  for (int key : {6, 999, -5}) {
    SCOPED_TRACE(key);
    FlowTestScene s;
    EncryptedPrefStore::SetString(
        s.data->save_game_common_data_key_,
        R"({"gold_":4321,"gem_":77,"reward_event_value_":4,"play_time_":500,"battery_key_":2,"board_key_":)" + std::to_string(key) + "}");
    s.StartGame();
    ASSERT_EQ(s.ingame->CurrentState(), Game_State::InGame_Game);
    const Game_Data& record = s.data->current_game_data_;
    EXPECT_EQ(record.board_key_, 1);
    EXPECT_EQ(record.gold_, 4321);
    EXPECT_EQ(record.gem_, 77);
    EXPECT_EQ(record.battery_key_, 2);
    EXPECT_GE(record.play_time_, 500);

    int warnings = 0;
    for (const auto& line : engine::Log::Recent())
      if (line.text.find("board_key_ " + std::to_string(key)) != std::string::npos) {
        EXPECT_EQ(line.level, engine::LogLevel::Warning);
        ++warnings;
      }
    EXPECT_EQ(warnings, 1);
    // The repaired key is what the next save writes.
    auto stored =
        engine::JsonRecord::FromJson<Game_Data>(EncryptedPrefStore::GetString(s.data->save_game_common_data_key_));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->board_key_, 1);
    EXPECT_EQ(stored->gold_, 4321);
  }
}
