// A pause measured against clock moves and the boosters: only time that
// really passed is paid, a clock moved forward gains nothing and leaves no
// last-seen time in the future, a booster that ended while away still earns
// its share, and a paid booster survives a redraw on a clock behind the one
// that sold it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "data/DateTimeText.h"
#include "data/Game_Local_Save_Data.h"
#include "events/BoosterButton.h"
#include "flow/Game_Manager.h"
#include "tests/board/BoardTestScene.h"
#include "tests/support/ServerClock.h"

namespace {

using std::chrono::minutes;

engine::DeviceTime::duration Seconds(double s) {
  return std::chrono::duration_cast<engine::DeviceTime::duration>(std::chrono::duration<double>(s));
}

// The board in play with the lifecycle's manager, on a server clock unless told otherwise.
struct PausedBoard {
  BoardTestScene s;
  std::unique_ptr<ServerClock> clock;
  Game_Manager* manager = nullptr;
  explicit PausedBoard(bool server = true) {
    if (server) clock = std::make_unique<ServerClock>(*s.engine);
    manager = s.scene->CreateObject("Game_Manager")->AddComponent<Game_Manager>();
    s.engine->Frame();
    s.Play();
    manager->active_play_game_ = true;
    manager->NeedSaveLastConnectTime(true);
    s.engine->Frame();
  }
  engine::Clocks& Clocks() { return s.engine->GetClocks(); }
  // Paused; `passed` seconds really pass and the device clock is moved by `moved` on top.
  void Away(double passed, double moved) {
    manager->rest_reward_gold_ = -1;  // "no check ran"
    s.engine->SetPaused(true);
    ASSERT_TRUE(Clocks().PassTime(passed));
    ASSERT_TRUE(Clocks().OffsetDevice(moved));
    s.engine->SetPaused(false);
  }
  engine::DeviceTime Now() { return Game_Local_Save_Data::RealTime(); }
};

// What an honest absence of that many seconds pays on a fresh board.
int64_t HonestRest(double seconds) {
  PausedBoard b;
  b.Away(seconds, 0);
  return b.manager->rest_reward_gold_;
}

}  // namespace

TEST(PauseClockTest, OnlyTimeThatReallyPassedIsPaidWhateverTheClockDoes) {
  struct Case {
    const char* name;
    double passed, moved;
    double paid_as;  // seconds of honest absence it pays like; 0: nothing
  } cases[] = {
      {"an hour away", 3600, 0, 3600},
      {"the clock two days forward, ten seconds away", 10, 2 * 86400, 0},
      {"the clock two days forward during an hour away", 3600, 2 * 86400, 3600},
      {"the clock a day back during an hour away", 3600, -86400, 0},
      {"three days suspended", 3 * 86400, 0, 3 * 86400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t honest = c.paid_as == 0 ? 0 : HonestRest(c.paid_as);
    PausedBoard b;
    b.Away(c.passed, c.moved);
    if (c.paid_as == 0) {
      EXPECT_EQ(b.manager->rest_reward_gold_, -1) << "no offline check";
    } else {
      ASSERT_GT(b.manager->rest_reward_gold_, 0);
      EXPECT_EQ(b.manager->rest_reward_gold_, honest);
    }
  }
}

TEST(PauseClockTest, ForwardClockMovesGainNothingAgainAndLeaveNoLastSeenTimeAhead) {
  PausedBoard b;
  const double answer = std::chrono::duration<double>(b.clock->Manager()->server_time_.time_since_epoch()).count();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    b.Away(10, 2 * 86400);
    EXPECT_EQ(b.manager->rest_reward_gold_, -1);
    b.s.Run(62);  // a save and a last-seen time
  }
  // The server's answer plus the time that really passed, not ten days ahead.
  const double seen = b.s.Game().last_connect_time_;
  EXPECT_LE(seen, answer + b.s.engine->GameTime() + 5 * 10 + 1);
  EXPECT_GE(seen, answer);
  b.Away(3600, 0);
  EXPECT_GT(b.manager->rest_reward_gold_, 0) << "an honest absence still pays";
}

TEST(PauseClockTest, ABoosterThatEndedWhileAwayEarnsItsShareOfTheAbsence) {
  PausedBoard b;
  Game_Data& game = b.s.Game();
  const auto gold = static_cast<int32_t>(AD_BOOSTER_EVENT::Ad_Booster_Gold);
  game.SetBoosterTime(gold, DateTimeText::Format(b.Now()), false);
  game.SetBoosterTime(gold, DateTimeText::Format(b.Now() + minutes(20)), true);
  b.s.hud->UpdateBooster();
  ASSERT_TRUE(b.s.events->IsBoosterEvent(AD_BOOSTER_EVENT::Ad_Booster_Gold));
  b.Away(3600, 0);
  const int64_t rest = b.manager->rest_reward_gold_;
  ASSERT_GT(rest, 0);
  // It ran 20 of the 60 minutes away, adding its fifth for those.
  EXPECT_EQ(b.manager->booster_reward_gold_,
            static_cast<int64_t>(static_cast<float>(20.0 * 0.2f / 60.0) * static_cast<float>(rest)));
}

// Bought while the server's time was two days ahead of the device clock;
// after a restart the device clock is all there is until the server answers.
TEST(PauseClockTest, ABoosterBoughtOnAClockAheadRunsToItsStoredEndThroughAPause) {
  PausedBoard b(false);
  Game_Data& game = b.s.Game();
  const auto gold = static_cast<int32_t>(AD_BOOSTER_EVENT::Ad_Booster_Gold);
  const engine::DeviceTime bought = b.Now() + Seconds(2 * 86400);
  const std::string end = DateTimeText::Format(bought + std::chrono::hours(4));
  game.SetBoosterTime(gold, DateTimeText::Format(bought), false);
  game.SetBoosterTime(gold, end, true);
  b.s.hud->UpdateBooster();
  b.s.engine->SetPaused(true);  // the pause redraws the boosters again
  b.s.engine->SetPaused(false);
  EXPECT_EQ(game.GetBoosterTime(gold, true), end) << "the paid end stays";
  EXPECT_TRUE(b.s.events->IsBoosterEvent(AD_BOOSTER_EVENT::Ad_Booster_Gold));
  EXPECT_EQ(b.s.hud->booster_gold_.Get()->remain_time_, 86400) << "the countdown shows at most a day";
}
