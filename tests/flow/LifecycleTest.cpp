// The application's lifecycle: pause and resume with their saves, the
// offline check and the bonus switch's step back on resume, the screen kept
// awake, and the three whole-game operations.

#include <gtest/gtest.h>

#include "engine/JsonRecord.h"
#include "engine/ScreenSleep.h"
#include "events/BonusSwitch.h"
#include "tests/flow/FlowTestScene.h"
#include "tests/support/ServerClock.h"

namespace {

// Reads the record back from the encrypted store, so a test can tell what was saved from what is
// only in memory; the result is empty when no record can be read.
std::optional<Game_Data> Stored(Game_Data_Manager& data) {
  return engine::JsonRecord::FromJson<Game_Data>(EncryptedPrefStore::GetString(data.save_game_common_data_key_));
}

// A game already in play with a server clock and a bonus switch. The clock is built on the scene's
// engine, so the scene must be declared first, and the switch is attached to the board before play
// starts.
struct PlayingScene {
  FlowTestScene s;
  ServerClock clock{*s.engine};
  BonusSwitch* bonus = nullptr;
  PlayingScene() {
    bonus = s.scene->CreateObject("BonusSwitch")->AddComponent<BonusSwitch>();
    s.board->bonus_switch_ = bonus;
    s.StartGame();
  }
  // Away for `seconds` while paused: real time passes, no frame runs. A
  // negative span is the device clock set back instead.
  void Away(double seconds) {
    // The clock has to move between pause and resume, so that the resume sees the absence. The
    // frame afterwards lets the game act on it before the test looks.
    s.engine->SetPaused(true);
    if (seconds >= 0)
      s.engine->GetClocks().PassTime(seconds);
    else
      s.engine->GetClocks().OffsetDevice(seconds);
    s.engine->SetPaused(false);
    s.engine->Frame();
  }
};

TEST(LifecycleTest, StartKeepsTheScreenAwake) {
  // The setting is static and an earlier scene may have left it on; clearing it first shows that
  // this start turned it on.
  engine::ScreenSleep::SetNeverSleep(false);
  FlowTestScene s;
  s.engine->Frame();
  EXPECT_TRUE(engine::ScreenSleep::NeverSleep());
}

TEST(LifecycleTest, APauseOutsidePlayChangesNothing) {
  FlowTestScene s;
  s.engine->Frame();
  // Only one frame has run, so play has not begun: the pause must neither set the flag nor write a
  // record.
  s.engine->SetPaused(true);
  EXPECT_FALSE(s.manager->game_paused_);
  EXPECT_FALSE(EncryptedPrefStore::HasKey(s.data->save_game_common_data_key_));
}

TEST(LifecycleTest, PauseSavesAndTheAbsenceIsPaidFromThreeHundredSeconds) {
  PlayingScene p;
  ASSERT_EQ(p.s.ingame->CurrentState(), Game_State::InGame_Game);
  // Emptying the store first means the record found below was written by the pause, and the 777
  // set next shows it holds the current values.
  engine::PrefStore::Instance().DeleteAll();
  p.s.data->current_game_data_.gold_ = 777;
  p.s.engine->SetPaused(true);
  EXPECT_TRUE(p.s.manager->game_paused_);
  auto stored = Stored(*p.s.data);
  ASSERT_TRUE(stored) << "the pause saved";
  EXPECT_EQ(stored->gold_, 777);
  p.s.engine->SetPaused(false);
  EXPECT_FALSE(p.s.manager->game_paused_);

  // The limit is inclusive: 299 s shows no reward and 300 s does.
  p.Away(299);
  EXPECT_FALSE(p.s.reward->IsShown()) << "299 s are not an absence";
  p.Away(300);
  EXPECT_TRUE(p.s.reward->IsShown());
  EXPECT_GT(p.s.manager->rest_reward_gold_, 0);
}

TEST(LifecycleTest, AClockMovedBackPaysNothingAndTheNextAbsencePaysNormally) {
  PlayingScene p;
  p.Away(-86400);
  EXPECT_FALSE(p.s.reward->IsShown());
  p.s.Run(5);
  EXPECT_EQ(p.s.ingame->CurrentState(), Game_State::InGame_Game);
  // Had the absence still been measured from the time before the clock went back a day, 360 s
  // would not make up for the 86,400 s lost. The popup shows that counting restarted from the new
  // time.
  p.Away(360);
  EXPECT_TRUE(p.s.reward->IsShown());
}

TEST(LifecycleTest, TheBonusSwitchStepsBackFromFourMinutesAway) {
  struct Case {
    double seconds;
    int32_t step;
  } cases[] = {{210, 5}, {240, 4}, {600, 0}};  // 3.5 min, 4 min (back 1.0), 10 min (back 7)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    PlayingScene p;
    // From step 5, going back 1 gives 4, while going back 7 would give -2 and stops at 0.
    p.bonus->step_ = 5;
    p.Away(c.seconds);
    EXPECT_EQ(p.bonus->step_, c.step);
  }
}

// The draws sit on both sides of each limit: up to 6000 there is no bonus, 6001 to 9500 gives
// epilogue 2, and 9501 upwards gives epilogue 1. The bonus does not grow in proportion to the
// points: at draw 6001, 1000 points give 40 gold each, but 30,000 points give only about 27 each.
TEST(LifecycleTest, ReassembleBonusAndEpilogueByTheDraw) {
  struct Case {
    int32_t r;
    int64_t tp;
    int64_t bonus;
    int32_t epilogue;
  } cases[] = {
      {6000, 1000, 0, 0},    {6001, 1000, 40'000, 2},  {6001, 30'000, 800'000, 2},
      {9500, 100, 4'000, 2}, {9501, 1000, 200'000, 1}, {9999, 1'000'000, 24'000'000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    PlayingScene p;
    Game_Data& d = p.s.data->current_game_data_;
    d.accumulate_techinical_point = c.tp;
    d.reassemble_add_gold_ = 3;
    d.new_exp_ = 500;
    d.gem_ = 99;
    // Read before the call, while the record still holds the board in play; afterwards its key is
    // -1.
    const int32_t reward = Board_Manager::GetCurrentReassembleRewardValue();
    p.s.manager->Reassemble(c.r);
    // The gold is the bonus alone, so nothing of the earlier gold is carried over, while
    // experience and gems are.
    EXPECT_EQ(d.gold_, c.bonus);
    EXPECT_EQ(d.reassemble_add_gold_, 3 + reward);
    EXPECT_EQ(d.reassemble_count_, 1);
    EXPECT_EQ(d.board_key_, -1) << "the next load takes the first board";
    EXPECT_EQ(d.new_exp_, 500);
    EXPECT_EQ(d.gem_, 99);
    // The epilogue type and the bonus are also left in the local save data, apart from the game
    // record.
    EXPECT_EQ(p.s.data->local_save_data_.epilogue_type_, c.epilogue);
    EXPECT_EQ(p.s.data->local_save_data_.reassemble_reward_gold_, c.bonus);
    EXPECT_EQ(p.s.ingame->CurrentState(), Game_State::InGame_Epilogue_Cartoon);
    // The call saves by itself, so the new start is in the store before any further frame runs.
    auto stored = Stored(*p.s.data);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gold_, c.bonus);
    EXPECT_EQ(stored->reassemble_count_, 1);
  }
}

TEST(LifecycleTest, ResetStartsANewGameAndReloadTheSavedOne) {
  PlayingScene p;
  Game_Data& d = p.s.data->current_game_data_;
  d.gold_ = 12'345;
  d.reassemble_add_gold_ = 8;
  p.s.data->SaveGameDataAll(false, false);
  // The store holds 12,345 and memory 99,999, so the gold after the reload tells which of the two
  // was used.
  d.gold_ = 99'999;  // not saved
  p.s.data->local_save_data_.play_sound_ = 0;
  p.s.data->local_save_data_.SaveData();

  p.s.manager->OnReload();
  EXPECT_EQ(p.s.ingame->CurrentState(), Game_State::InGame_Loading);
  ASSERT_TRUE(p.s.RunUntil(Game_State::InGame_Game, 10));
  EXPECT_EQ(p.s.data->current_game_data_.gold_, 12'345) << "the saved progress again";
  EXPECT_EQ(p.s.data->local_save_data_.play_sound_, 0) << "this device's settings stay";

  // Cleared so that the list checked below holds only the states entered by the reset.
  p.s.ingame->entered.clear();
  p.s.manager->OnReset();
  // Through the login (straight on to loading without network).
  EXPECT_EQ(p.s.ingame->entered, (std::vector{Game_State::InGame_Login, Game_State::InGame_Loading}));
  ASSERT_TRUE(p.s.RunUntil(Game_State::InGame_Game, 10));
  const Game_Data& fresh = p.s.data->current_game_data_;
  // The reset drops the saved 12,345 as well, unlike the reload, which returned to it.
  EXPECT_EQ(fresh.gold_, p.s.data->default_game_data_->gold_) << "a new game from the defaults";
  EXPECT_EQ(fresh.reassemble_add_gold_, 8) << "the reassemble bonus is kept";
  EXPECT_TRUE(fresh.vailde_data);
}

}  // namespace
