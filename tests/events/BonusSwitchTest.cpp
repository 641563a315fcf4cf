// The bonus switch on the real board: when it shows and for how long, the
// combo step when caught or missed, what the buffs of a step do to module
// payouts and the signal interval, and the combo rebuilt after a restart.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "engine/WebRequests.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/BonusSwitch.h"
#include "flow/Game_Manager.h"
#include "services/Time_Manager.h"
#include "tests/board/BoardTestScene.h"
#include "tests/support/LoopbackServer.h"
#include "ui/ListView.h"
#include "ui/ListViewTextItem.h"
#include "ui/NoticeAutoHidePopup.h"

namespace {

// The board in play with its switch; no breakdown check comes within a test.
struct SwitchScene : BoardTestScene {
  BonusSwitch* bonus = nullptr;
  SwitchScene() {
    Common().failure_event_check_time_ = 1e6f;
    // Set before Play so that the first frame already counts as play; time spent with this flag
    // off does not move the switch's countdown.
    Game_Manager::Instance()->active_play_game_ = true;
    Play();
    engine->Frame();  // the switch starts: hidden, ready
    bonus = board->bonus_switch_.Get();
  }
  // Shows the switch directly, without waiting for its countdown, and clicks it at once. No frame
  // runs, so several catches can follow each other within one instant of game time.
  void Catch() {
    bonus->Appear();
    bonus->OnClick();
  }
  // Lets the shown switch run out by itself: 0.1 s past the show time leaves a few frames for the
  // expiry to be handled. Unlike Catch, this moves the game clock.
  void Miss() {
    bonus->Appear();
    Run(BonusSwitch::kShowSeconds + 0.1);
  }
  // Payout of the module in the slot at its saved level, with whatever buffs are in force at the
  // call. The slot must hold a module, as the pointer is used unchecked; `lost` is there only
  // because the call needs it.
  int64_t Reward(const char* slot) {
    Module* module = ModuleIn(slot);
    int64_t lost = 0;
    return modules->GetRewardGold(module->Save_module_Data()->module_key_, module->Save_module_Data()->current_level_,
                                  lost);
  }
};

TEST(BonusSwitchTest, ShowsAfterThirtySecondsOfPlayForTenAndTheCountdownWaitsMeanwhile) {
  SwitchScene s;
  ASSERT_NE(s.bonus, nullptr);
  EXPECT_TRUE(s.bonus->is_ready_) << "ready once it has started";
  EXPECT_FALSE(s.bonus->Appear_State());
  EXPECT_FALSE(s.bonus->gameObject().ActiveSelf());
  // Seconds until the switch's shown state becomes `shown`, in steps of a frame.
  auto until = [&](bool shown) {
    // Returns the game seconds that passed, or 0 if the state already matches. The limit of 3000
    // frames, 100 s at 30 frames a second, turns a switch that never changes into a failed
    // expectation instead of an endless loop.
    const double began = s.engine->GameTime();
    for (int i = 0; i < 3000 && s.bonus->Appear_State() != shown; ++i) s.engine->Frame();
    return s.engine->GameTime() - began;
  };
  const double play_began = s.engine->GameTime() - 1.0 / 30;  // a frame ago
  until(true);
  EXPECT_NEAR(s.engine->GameTime() - play_began, 30, 0.05) << "first shown 30 s after play starts";
  EXPECT_TRUE(s.bonus->gameObject().ActiveSelf());
  // Shown for 10 s, blinking: the two looks take turns every half second.
  const bool first = s.bonus->imgs_[0]->ActiveSelf();
  EXPECT_NE(first, s.bonus->imgs_[1]->ActiveSelf());
  // Just over one half second, so exactly one change of look has happened. These 0.55 s are added
  // back below to the rest of the showing.
  s.Run(0.55);
  EXPECT_NE(first, s.bonus->imgs_[0]->ActiveSelf());
  EXPECT_NEAR(until(false) + 0.55, 10, 0.05) << "missed after 10 s";
  EXPECT_EQ(s.bonus->step_, 0);
  // The next one 30 s of play after it went; time out of play does not count.
  EXPECT_NEAR(until(true), 30, 1.05);
  s.Miss();
  // The miss starts a new countdown of 30 s, and 10 s of play bring it down to about 20.
  s.Run(10);
  Game_Manager::Instance()->active_play_game_ = false;
  // Twice the length of a whole countdown: if time out of play counted, the switch would be
  // showing by now.
  s.Run(60);
  EXPECT_FALSE(s.bonus->Appear_State());
  const float left = s.events->BonusSwitchCountdown();
  EXPECT_NEAR(left, 20, 1.01);
  Game_Manager::Instance()->active_play_game_ = true;
  EXPECT_NEAR(until(true), left, 1.05);
}

TEST(BonusSwitchTest, ItShowsInsideItsAreaClearOfTheEdges) {
  SwitchScene s;
  const engine::Rect area = s.bonus->appear_rect->LocalRect();
  // One showing says little about the limits, so many positions are sampled. DisAppear hides the
  // switch again so that each round begins from the same state.
  for (int i = 0; i < 200; ++i) {
    s.bonus->Appear();
    const engine::Vec3 at = s.bonus->gameObject().transform().localPosition;
    EXPECT_GE(at.x, area.x + BonusSwitch::kEdgeMargin);
    EXPECT_LE(at.x, area.XMax() - BonusSwitch::kEdgeMargin);
    EXPECT_GE(at.y, area.y + BonusSwitch::kEdgeMargin);
    EXPECT_LE(at.y, area.YMax() - BonusSwitch::kEdgeMargin);
    s.bonus->DisAppear();
  }
}

TEST(BonusSwitchTest, CatchingRaisesTheStepToTwentyAndMissingLowersIt) {
  // The saved combo is listed apart from the step because the two can differ: "cm" goes to 1 and
  // back to 0 but leaves 1 saved, while "cccccm" goes to 5 and back to 4 and saves 4.
  struct Case {
    const char* name;
    std::string moves;  // c: caught, m: missed
    int32_t step;
    int32_t saved_combo;
    bool gold_buff;
  } cases[] = {
      {"twenty catches", std::string(20, 'c'), 20, 20, true},
      {"one more keeps 20", std::string(21, 'c'), 20, 20, true},
      {"missed at 1 empties the buffs, the saved combo stays", "cm", 0, 1, false},
      {"missed at 0 changes nothing", "m", 0, 0, false},
      {"missed at 5 gives 4", "cccccm", 4, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwitchScene s;
    for (char move : c.moves) move == 'c' ? s.Catch() : s.Miss();
    EXPECT_EQ(s.bonus->step_, c.step);
    EXPECT_FALSE(s.bonus->Appear_State());
    EXPECT_EQ(s.data->local_save_data_.bonus_combo_, c.saved_combo);
    EXPECT_EQ(s.events->GetBonusSwitchBuffValue(Buff_Type::add_gold) > 0, c.gold_buff);
  }
}

TEST(BonusSwitchTest, ACaughtSwitchAnnouncesItsBuffsAndTheyRaisePayoutsAndSpeedSignals) {
  SwitchScene s;
  // Both baselines are read before the first catch; the expectations below, including the return
  // to normal at the end, are measured against them.
  const int64_t plain = s.Reward("cpu");
  const float interval = s.Common().Signal_Interval();
  ASSERT_FLOAT_EQ(interval, 3.0f) << "board 1";
  NoticeAutoHidePopup* notice = s.ui->popup_notice_.Get();
  ListView* buffs = s.hud->list_view_.Get();
  ASSERT_NE(buffs, nullptr);
  EXPECT_FALSE(buffs->gameObject().ActiveSelf());

  // The table's steps: gold +5 % per step; from step 5 on the signals speed up too.
  struct Step {
    int32_t gold, speed;
  } steps[] = {{5, 0}, {10, 0}, {15, 0}, {20, 0}, {25, 10}};
  // The catches add up in one scene, so round i checks step i + 1.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    s.Catch();
    EXPECT_TRUE(notice->gameObject().ActiveSelf()) << "the notice tells the buffs";
    EXPECT_EQ(s.events->GetBonusSwitchBuffValue(Buff_Type::add_gold), steps[i].gold);
    EXPECT_EQ(s.events->GetBonusSwitchBuffValue(Buff_Type::signal_output), steps[i].speed);
    // The expected value is worked out in float and cut to a whole number, so it drops fractions
    // rather than rounding them. At step 3 it is the plain payout times 1.15.
    EXPECT_EQ(s.Reward("cpu"), static_cast<int64_t>(static_cast<float>(plain) * (1 + steps[i].gold / 100.0f)));
    // The buff divides the interval: 10 % at step 5 gives 3 / 1.1, about 2.73 s, not 2.7.
    EXPECT_FLOAT_EQ(s.Common().Signal_Interval(), 3.0f / (1 + steps[i].speed / 100.0f));
    EXPECT_EQ(buffs->list_items_.size(), steps[i].speed > 0 ? 2u : 1u) << "a row per buff, gold first";
  }
  auto row = [&](std::size_t i) { return buffs->list_items_[i]->GetComponent<ListViewTextItem>(); };
  EXPECT_EQ(row(0)->title_text_->GetText(), "Bonus Combo");
  EXPECT_EQ(row(0)->value_text_->GetText(), "<color=yellow>GOLD</color><size=35> UP</size> <size=80>25</size>%");
  EXPECT_EQ(row(1)->value_text_->GetText(), "<color=red>SPEED</color><size=35> UP</size> <size=80>10</size>%");
  EXPECT_EQ(s.Common().my_stringbuilder_, "Combo 5!\nGold +25%\nSignal speed +10%");

  // Missed at 5: step 4's buffs; the speed of step 5 stays until step 0 clears it.
  s.Miss();
  EXPECT_EQ(s.events->GetBonusSwitchBuffValue(Buff_Type::add_gold), 20);
  EXPECT_EQ(s.events->GetBonusSwitchBuffValue(Buff_Type::signal_output), 10);
  // One miss has already led from 5 to 4, so four more reach 0. There the payout and the interval
  // must equal the baselines exactly, and the list hides itself once it has no buff to show.
  for (int i = 0; i < 4; ++i) s.Miss();
  EXPECT_EQ(s.bonus->step_, 0);
  EXPECT_EQ(s.Reward("cpu"), plain);
  EXPECT_FLOAT_EQ(s.Common().Signal_Interval(), interval);
  EXPECT_FALSE(buffs->gameObject().ActiveSelf());
}

TEST(BonusSwitchTest, TheSpeedBuffMakesTheBatterySendSignalsMoreOften) {
  // Board 1 sends a signal every 3 s, each for 6 of the battery; combo 5 divides the interval by 1.1.
  struct Case {
    // The first signal goes out at once, then one per interval. At 3 s they fall at 0, 3, ... 57,
    // which makes 20; at 3 / 1.1 s, 21 more fit into 59 s, which makes 22. Four catches change
    // nothing, as the speed buff begins at step 5. A run of 60 s would end right on a signal.
    int catches;
    int signals_in_59_s;
  } cases[] = {{0, 20}, {4, 20}, {5, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.catches);
    SwitchScene s;
    for (int i = 0; i < c.catches; ++i) s.Catch();
    s.bonus->is_ready_ = false;               // no switch to miss meanwhile
    s.battery->last_signal_output_time_ = 0;  // the next step sends the first signal of the count
    const int32_t capacity = s.battery->Current_Capacity();
    s.Run(59);
    // Signals are counted by the charge they used, which works only while nothing else drains or
    // refills the battery.
    EXPECT_EQ((capacity - s.battery->Current_Capacity()) / s.Common().signal_cost_, c.signals_in_59_s);
  }
}

TEST(BonusSwitchTest, MinusStepTakesStepsButNeverGoesBelowZero) {
  // The cases cover a plain subtraction, landing exactly on 0, overshooting (5 - 9 gives 0, not
  // -4) and starting from 0. The gold buff must follow the new step at 5 % each.
  struct Case {
    int32_t step, minus, after;
  } cases[] = {{5, 2, 3}, {5, 5, 0}, {5, 9, 0}, {0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.step) + " - " + std::to_string(c.minus));
    SwitchScene s;
    for (int i = 0; i < c.step; ++i) s.Catch();
    s.bonus->MinusStep(c.minus);
    EXPECT_EQ(s.bonus->step_, c.after);
    EXPECT_EQ(s.events->GetBonusSwitchBuffValue(Buff_Type::add_gold), c.after * 5);
  }
}

// Formats a time as an HTTP Date header, which has to be in GMT, hence gmtime_r. Fractions of a
// second are dropped, so the served time can be up to a second early.
std::string HttpDate(std::chrono::system_clock::time_point t) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return buffer;
}

TEST(BonusSwitchTest, ARestartRebuildsTheComboLosingAStepPer30Seconds) {
  // A server clock, an hour ahead of the device's.
  httplib::Server server;
  // Taken once, so every case gets the same date. The handler holds it by reference, so it must
  // outlive the server thread.
  const auto served = std::chrono::system_clock::now() + std::chrono::hours(1);
  server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Date", HttpDate(served));
    res.set_content("", "text/plain");
  });
  // Closes each connection after one request, so no idle connection holds up the stop at the end.
  server.set_keep_alive_max_count(1);
  std::thread thread;
  const int port = ServeOnLoopback(server, thread);
  ASSERT_GT(port, 0);
  // Makes the result independent of the machine's own network; the override is global and is
  // lifted after the loop.
  engine::Device::OverrideReachability(engine::NetworkReachability::ViaLocalAreaNetwork);

  // A step is lost for each full 30 s: 95 s cost 3, so 5 becomes 2. 149 s cost 4 and 150 s cost 5,
  // the two sides of a boundary; 599 s cost 19, so 20 becomes 1. A saved time in the future, or an
  // unknown server time, gives 0 whatever was saved.
  struct Case {
    int32_t saved_step;
    double seconds_ago;  // before the server's now
    bool server_known;
    int32_t step;
  } cases[] = {
      {5, 95, true, 2},  {5, 10, true, 5},   {5, 149, true, 1}, {5, 150, true, 0},
      {5, 600, true, 0}, {20, 599, true, 1}, {5, -30, true, 0},  // a clock set back
      {5, 95, false, 0}, {0, 10, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.saved_step) + " step, " + std::to_string(c.seconds_ago) + " s ago" +
                 (c.server_known ? "" : ", server time unknown"));
    SwitchScene s;
    // Declared after the scene so that it is destroyed first, while the engine it was given still
    // exists.
    engine::WebRequests client{*s.engine};
    if (c.server_known) {
      auto* time = s.scene->CreateObject("Time_Manager")->AddComponent<Time_Manager>();
      time->url = "http://127.0.0.1:" + std::to_string(port) + "/";
      // The first frame runs unconditionally because the routine exists only once the manager has
      // started. Frames pass much faster than a real request, so the loop blocks for a pending
      // answer before stepping on.
      for (int i = 0; i < 400 && (i == 0 || time->time_routine_); ++i) {
        if (client.Pending() > 0) client.WaitForResults(std::chrono::seconds(5));
        s.engine->Frame();
      }
    }
    // Also shows that readiness gained in an earlier case does not carry over into the one where
    // the server time is unknown.
    ASSERT_EQ(Time_Manager::IsReady(), c.server_known);
    Game_Local_Save_Data& local = s.data->local_save_data_;
    local.bonus_combo_ = c.saved_step;
    // Written relative to RealTime, the clock in force for this case; a negative age puts the
    // saved time ahead of it. The cast is needed because fractional seconds do not convert to the
    // clock's own duration by themselves.
    local.bonus_combo_time_ =
        Game_Local_Save_Data::RealTime() -
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(c.seconds_ago));
    s.bonus->RestoreCombo();
    EXPECT_EQ(s.bonus->step_, c.step);
    EXPECT_EQ(s.events->GetBonusSwitchBuffValue(Buff_Type::add_gold), c.step * 5);
  }
  engine::Device::OverrideReachability(std::nullopt);
  // Stopping has to come before joining: the thread serves until told to stop, and join would wait
  // for it forever.
  server.stop();
  thread.join();
}

}  // namespace
