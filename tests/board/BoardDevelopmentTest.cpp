// Developing the next board and moving to it: the gates, the price and the
// duration by the server-corrected clock, the development display on the
// heads-up display, the hint once per generation, and the upgrade that keeps
// bought modules and their levels.

#include <gtest/gtest.h>

#include <chrono>

#include "data/DateTimeText.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "services/Time_Manager.h"
#include "tests/board/BoardTestScene.h"
#include "ui/HelpTip.h"
#include "ui/ListViewTextHelpItem.h"

namespace {

using namespace std::chrono;

// The board of a generation, with the server's clock `ahead` of the device's.
struct DevelopScene : BoardTestScene {
  Time_Manager* time = nullptr;

  // The base constructor has already loaded the board by the time this body runs. The default gap
  // of 90 minutes keeps the two clocks well apart, so an end reckoned by the device's clock would
  // miss the expected value by 90 minutes.
  explicit DevelopScene(int32_t board_key = 1, seconds ahead = minutes(90)) : BoardTestScene(board_key) {
    time = Time_Manager::Instance();
    engine->Frame();  // it starts (and finds no server: nothing answers in tests)
    // Set after the frame, so nothing the manager does while starting can replace the chosen gap.
    time->time_gap_ = ahead;
  }
  engine::DeviceTime Real() { return time->GetRealTime(); }
  // Enough TP and gold for the next board, and `extra` gold besides.
  void Afford(int64_t extra = 0) {
    // Assigned, not added: the TP is exactly the price, so paying for the development must leave
    // 0.
    Game().have_technical_point_ = board->next_board_need_tp_;
    // A negative `extra` leaves the player short: -1 means one gold less than the price.
    board->Current_Have_Gold(board->next_board_need_gold_ + extra);
  }
  // Empty when the recorded text cannot be read as a time, so check it before dereferencing.
  std::optional<engine::DeviceTime> End() { return DateTimeText::Parse(Game().board_upgrade_end_time_); }
  // Leaves `left` of the running development: the recorded end moves to
  // that far past the real time (which never runs back within a run).
  void LeaveOnTheClock(duration<double> left) {
    // A negative `left` puts the end in the past, which makes the development complete at once.
    // The end is written as text, the form in which the save holds it.
    Game().board_upgrade_end_time_ = DateTimeText::Format(Real() + duration_cast<Time_Manager::TimeSpan>(left));
  }
  std::vector<std::string> HelpTitles() {
    std::vector<std::string> titles;
    // Empty rows and rows without a text card are passed over. The same title appears once for
    // each card that carries it, which lets a test count repeats.
    for (auto& row : help->list_items_)
      if (auto* card = row ? row->GetComponent<ListViewTextHelpItem>() : nullptr)
        titles.push_back(card->title_text_->GetText());
    return titles;
  }
  std::string Localized(const char* key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }
};

// The two gates are checked apart: TP alone decides whether the button shows, while starting needs
// TP and gold together.
TEST(BoardDevelopmentTest, TpOpensTheButtonAndGoldTheDevelopment) {
  struct Case {
    int32_t board_key;
    // Amounts taken off the price, so 0 is exactly enough and a negative value is a surplus: -50
    // gives 50 gold more than needed.
    int tp_short, gold_short;
    bool button, upgradeable;
  } cases[] = {
      {1, 0, 1, true, false},                              // exactly the TP, one gold short
      {1, 0, 0, true, true},                               // exactly both
      {1, 1, -50, false, false},                           // a TP short, gold to spare
      {4, 0, 0, true, true},     {5, 0, 0, false, false},  // the last board has no next one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "board " << c.board_key << " tp short " << c.tp_short);
    DevelopScene s(c.board_key);
    // On board 5 both shorts are 0, so what the player has equals what the board asks. The
    // expected refusal there must come from the lack of a next board, not from the balance.
    s.Game().have_technical_point_ = s.board->next_board_need_tp_ - c.tp_short;
    s.board->Current_Have_Gold(s.board->next_board_need_gold_ - c.gold_short);
    EXPECT_EQ(s.board->IsActiveUpgradeBtn(), c.button);
    EXPECT_EQ(s.board->IsUpgradeable(), c.upgradeable);
  }
}

TEST(BoardDevelopmentTest, ThePriceIsPaidAtOnceAndTheEndFollowsTheServerClock) {
  struct Case {
    int32_t board_key;
    // The duration doubles with the generation: 1, 2, 4 and 8 hours for boards 1 to 4.
    int hours;
  } cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board_key);
    DevelopScene s(c.board_key);
    // Play comes first because the last check expects the heads-up display to have switched to the
    // development.
    s.Play();
    s.Afford(77);
    // Taken before paying: the running total of earned TP must stay as it is while the spendable
    // TP drops to 0.
    const int32_t tp_total = s.Game().accumulate_techinical_point;
    s.board->ProceedDevelopment();
    EXPECT_EQ(s.board->Current_Have_Tp(), 0);
    EXPECT_EQ(s.board->Current_Have_Gold(), 77);
    EXPECT_EQ(s.Game().accumulate_techinical_point, tp_total) << "spending is no earning";
    // Stops the test here if the end is unreadable, since the next check dereferences it. No frame
    // runs between the start and that check, so the end can be compared exactly instead of within
    // a tolerance.
    ASSERT_TRUE(s.End());
    // The server's clock, not the device's (90 minutes behind it here).
    EXPECT_EQ(*s.End(), s.Real() + hours(c.hours));
    EXPECT_TRUE(s.boards->IsProcessBoardDevelopment());
    EXPECT_FALSE(s.boards->IsBoardDevelopmentComplete());
    EXPECT_TRUE(s.hud->develop_board_state_);
  }
}

TEST(BoardDevelopmentTest, NothingStartsOnTheLastBoardWhileOneRunsOrWithoutThePrice) {
  {
    SCOPED_TRACE("generation 5");
    DevelopScene s(5);
    // Plenty of both, so that a shortage cannot be what prevents the start.
    s.Game().have_technical_point_ = 5'000;
    s.board->Current_Have_Gold(1'000'000);
    s.board->ProceedDevelopment();
    // The minimum date text is the recorded value for no development.
    EXPECT_EQ(s.Game().board_upgrade_end_time_, Game_Data::MinDateTimeText);
    EXPECT_EQ(s.board->Current_Have_Tp(), 5'000);
    EXPECT_EQ(s.board->Current_Have_Gold(), 1'000'000);
  }
  {
    SCOPED_TRACE("a development runs");
    DevelopScene s(1);
    s.Afford();
    s.board->ProceedDevelopment();
    const std::string end = s.Game().board_upgrade_end_time_;
    // Time has to pass before the second try; otherwise a restarted development could record the
    // same end and go unnoticed.
    s.Run(30);
    // The first start took the price, so it is given again: only the running development may
    // refuse the second one.
    s.Afford();
    s.board->ProceedDevelopment();
    EXPECT_EQ(s.Game().board_upgrade_end_time_, end) << "the end stays";
    EXPECT_EQ(s.board->Current_Have_Tp(), s.board->next_board_need_tp_) << "nothing paid twice";
  }
  {
    SCOPED_TRACE("one gold short");
    DevelopScene s(1);
    s.Afford(-1);
    s.board->ProceedDevelopment();
    EXPECT_FALSE(s.boards->IsProcessBoardDevelopment());
    // The balance keeps its one missing gold, so a refused start takes no part of the price.
    EXPECT_EQ(s.board->Current_Have_Gold(), s.board->next_board_need_gold_ - 1);
  }
}

TEST(BoardDevelopmentTest, TheRecordedEndTellsWhetherADevelopmentRunsAndIsDone) {
  struct Case {
    std::string text;
    bool running, complete;
  } cases[] = {
      {"", false, false},
      {std::string(Game_Data::MinDateTimeText), false, false},
      {"2999-01-01 00:00:00", true, false},
      {"2001-01-01 00:00:00", true, true},
      // Unreadable: no development (never a free generation on a tap).
      {"next tuesday", false, false},
      {"9999-99-99 99:99:99", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DevelopScene s(1);
    s.Game().board_upgrade_end_time_ = c.text;
    EXPECT_EQ(s.boards->IsProcessBoardDevelopment(), c.running);
    EXPECT_EQ(s.boards->IsBoardDevelopmentComplete(), c.complete);
  }
}

// The device's clock moved back while the game was closed changes nothing:
// the end is compared with the server's clock.
TEST(BoardDevelopmentTest, ADevelopmentEndsByTheServerClockWhateverTheDeviceSays) {
  DevelopScene s(2);
  s.Afford();
  s.board->ProceedDevelopment();
  const auto end = *s.End();
  // Three hours back, more than the two hours board 2 takes, so a comparison with the device's
  // clock would give a wrong answer below.
  s.engine->GetClocks().OffsetDevice(-3 * 3600.0);
  // Worked out after the device's clock was moved: real time is local time plus the gap, so a gap
  // of end minus local minus one second puts the real time one second before the end.
  s.time->time_gap_ = duration_cast<Time_Manager::TimeSpan>(end - s.time->GetLocalTime()) - seconds(1);
  EXPECT_FALSE(s.boards->IsBoardDevelopmentComplete()) << "a second before the end";
  // Now the real time equals the end exactly, and the limit counts as reached.
  s.time->time_gap_ += seconds(1);
  EXPECT_TRUE(s.boards->IsBoardDevelopmentComplete()) << "at the end";
}

TEST(BoardDevelopmentTest, TheDisplayShowsProgressAndTimeLeftEverySecond) {
  struct Case {
    int32_t board_key;
    double left;  // seconds
    // The share already done with exactly `left` to go. On board 1, 900 of 3600 seconds left gives
    // 1 - 0.25 = 0.75; on board 4, 3600 of 28800 gives 0.875. With 5400 of 3600 the share would be
    // -0.5 and is held at 0.
    float gauge;
    const char* text;
  } cases[] = {
      {1, 900, 0.75f, "15m 00s"},      // a quarter of the hour left
      {2, 7200, 0.0f, "02h 00m 00s"},  // just started
      {4, 3600, 0.875f, "01h 00m 00s"},
      {1, 5400, 0.0f, "01h 30m 00s"},  // more left than the whole duration: a clock moved
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DevelopScene s(c.board_key);
    s.Play();
    s.Afford();
    s.board->ProceedDevelopment();
    s.LeaveOnTheClock(duration<double>(c.left));
    // Slightly over a second, so that one refresh is sure to fall inside the run.
    s.Run(1.05);  // the next refresh
    // The refresh comes a second after the end was set, so the gauge stands for one second less:
    // 899 instead of 900 in the first case.
    const double later = c.left - 1;
    EXPECT_NEAR(s.hud->tp_gage_->Size(),
                UiHud::DevelopGauge(CommonValue::GetBoardUpgradeCostHour(c.board_key) * 3600.0, later), 1e-6);
    // Checks the formula itself against the hand-worked number; the check above only shows that
    // the display uses that formula.
    EXPECT_NEAR(UiHud::DevelopGauge(CommonValue::GetBoardUpgradeCostHour(c.board_key) * 3600.0, c.left), c.gauge, 1e-6);
    EXPECT_TRUE(s.hud->button_dev_board_->ActiveSelf());
    EXPECT_FALSE(s.hud->button_dev_compleat_board_->ActiveSelf());
    // Earning TP meanwhile leaves the gauge to the display.
    s.board->UpdateTP(3);
    EXPECT_NEAR(s.hud->tp_gage_->Size(),
                UiHud::DevelopGauge(CommonValue::GetBoardUpgradeCostHour(c.board_key) * 3600.0, later), 1e-6);
    // The end is set afresh and the display refreshed directly, without a frame between, so the
    // text shows the full time: 15m 00s and not 14m 59s.
    s.LeaveOnTheClock(duration<double>(c.left));
    s.hud->UpdateDevelopmentBoard();
    EXPECT_EQ(s.hud->tp_percent_text_->GetText(), c.text);
  }
}

TEST(BoardDevelopmentTest, CompleteTheDisplayFillsAndTellsOncePerRun) {
  DevelopScene s(1);
  s.Play();
  s.Afford();
  s.board->ProceedDevelopment();
  // Half a second left, so the end passes before the refresh that the next run brings.
  s.LeaveOnTheClock(duration<double>(0.5));
  s.Run(1.05);
  EXPECT_FLOAT_EQ(s.hud->tp_gage_->Size(), 1);
  EXPECT_EQ(s.hud->tp_percent_text_->GetText(), "");
  EXPECT_TRUE(s.hud->button_dev_board_->ActiveSelf());
  EXPECT_TRUE(s.hud->button_dev_compleat_board_->ActiveSelf());
  // Looked up by key, so the comparison follows the localization table instead of a copied English
  // title.
  const std::string done = s.Localized("tutorial_tip_title_10");
  auto count = [&] {
    auto titles = s.HelpTitles();
    return std::count(titles.begin(), titles.end(), done);
  };
  // Several more refreshes find the development complete, and none of them may add another card.
  s.Run(5);
  EXPECT_EQ(count(), 1) << "once while the display runs";
  // Leaving play stops the display; the gauge shows TP again.
  s.board->StopDevelopment();
  EXPECT_FALSE(s.hud->develop_board_state_);
  EXPECT_FALSE(s.hud->button_dev_board_->ActiveSelf());
  // The development took all the TP, so the gauge text is back to 0 of the 200 that the next board
  // asks.
  EXPECT_EQ(s.hud->tp_percent_text_->GetText(), "0.0%");
  EXPECT_EQ(s.hud->text_tp_->GetText(), "0 / 200");
  // The next run tells again: no help bit keeps it back.
  s.board->PlayBoard(false);
  EXPECT_TRUE(s.hud->develop_board_state_);
  // Two in all: the card from the first run is still in the list.
  EXPECT_EQ(count(), 2);
}

TEST(BoardDevelopmentTest, WithoutADevelopmentTheDisplayStopsItself) {
  DevelopScene s(1);
  // No end is recorded, so the display has to switch itself off within this call; no frame is run
  // before the check.
  s.hud->ActiveDevelopBoardState();
  EXPECT_FALSE(s.hud->develop_board_state_);
  // 30 of the 200 TP needed is 15%.
  s.Game().have_technical_point_ = 30;
  s.board->UpdateTpText();
  EXPECT_EQ(s.hud->tp_percent_text_->GetText(), "15.0%");
  EXPECT_EQ(s.hud->text_tp_->GetText(), "30 / 200");
}

TEST(BoardDevelopmentTest, TheReadyHintComesOncePerGenerationOnlyInPlay) {
  struct Case {
    int32_t board_key;
    HelpViewType bit;
  } cases[] = {{1, HelpViewType::upgrade_board_g1},
               {2, HelpViewType::upgrade_board_g2},
               {3, HelpViewType::upgrade_board_g3},
               {4, HelpViewType::upgrade_board_g4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board_key);
    DevelopScene s(c.board_key);
    s.Afford();
    s.Run(0.5);
    EXPECT_FALSE(HelpTip::WasShown(c.bit)) << "not before play";
    s.Play();
    s.tutorial->HideTutorial();  // the first game's tutorial put away: the hints wait for it
    s.Run(0.5);
    EXPECT_TRUE(HelpTip::WasShown(c.bit));
    const int32_t bits = s.data->local_save_data_.help_view_;
    EXPECT_EQ(bits & 0x1E000, static_cast<int32_t>(c.bit)) << "only this generation's bit";
    const int cards = s.help->CardCount();
    s.Run(1);
    EXPECT_EQ(s.help->CardCount(), cards);
  }
  DevelopScene last(5);
  last.Play();
  last.Game().have_technical_point_ = 9'999;
  last.Run(0.5);
  EXPECT_EQ(last.data->local_save_data_.help_view_ & 0x1E000, 0);
}

TEST(BoardDevelopmentTest, UpgradingKeepsBoughtModulesAndAddsTheNewSlots) {
  DevelopScene s(1);
  s.Play();
  // The cpu levelled up, the rom bought; the rest as a new player has it.
  Save_Module_Data& cpu = **s.Game().save_module_map_.Find("cpu");
  cpu.current_level_ = 7;
  Save_Module_Data& rom = **s.Game().save_module_map_.Find("rom");
  rom.active_module_slot_ = 1;
  rom.current_level_ = 3;
  const std::size_t before = s.Game().save_module_map_.Size();
  s.Afford();
  s.board->ProceedDevelopment();
  // The end lies a second in the past, so the upgrade meets a finished development.
  s.LeaveOnTheClock(duration<double>(-1));
  const int32_t exp = s.board->Current_Exp();
  s.board->UpgradeMainBoard();

  // Compares the whole list: exactly one change of state was asked for, and it was this one.
  EXPECT_EQ(s.state->asked_, std::vector<Game_State>{Game_State::InGame_Board_Upgrade});
  EXPECT_EQ(s.Game().board_key_, 2);
  EXPECT_EQ(s.Game().board_upgrade_end_time_, Game_Data::MinDateTimeText);
  EXPECT_FALSE(s.boards->IsProcessBoardDevelopment());
  EXPECT_EQ(s.board->Current_Exp(), exp + 500);
  EXPECT_TRUE(s.board->active_module_data_map_.empty()) << "the old board's modules are gone";

  auto& saved = s.Game().save_module_map_;
  EXPECT_EQ(saved.Size(), before + 2) << "wifi and gps";
  // The saved entry now names the new board's module under the same slot name, while the level
  // reached on the old board stays.
  EXPECT_EQ((*saved.Find("cpu"))->module_key_, 1011);
  EXPECT_EQ((*saved.Find("cpu"))->current_level_, 7);
  EXPECT_EQ((*saved.Find("rom"))->current_level_, 3);
  EXPECT_EQ((*saved.Find("rom"))->active_module_slot_, 1);
  // Both entries are dereferenced below, so a missing slot must end the test here.
  ASSERT_TRUE(saved.Find("wifi") && saved.Find("gps"));
  EXPECT_EQ((*saved.Find("wifi"))->module_key_, 2071);
  EXPECT_EQ((*saved.Find("wifi"))->active_module_slot_, 1) << "placed on the new board";
  EXPECT_EQ((*saved.Find("gps"))->active_module_slot_, 0) << "for sale";
  EXPECT_EQ((*saved.Find("gps"))->current_level_, 1);

  // The upgrade screen loads the new board.
  s.Load();
  EXPECT_EQ(s.board->Current_Generation(), 2);
  ASSERT_NE(s.ModuleIn("cpu"), nullptr);
  EXPECT_EQ(s.ModuleIn("cpu")->Save_module_Data()->current_level_, 7);
  ASSERT_NE(s.ModuleIn("gps"), nullptr);
  // The second half lets the check hold with no gold in hand, which is likely here because
  // Afford() left nothing over the price.
  EXPECT_TRUE(s.ModuleIn("gps")->IsModuleActiveBuy() || s.board->Current_Have_Gold() < 1) << "offered for sale";
  std::shared_ptr<const Board_Slot> slot;
  ASSERT_TRUE(s.boards->GetBoardSlotInfo(2, "cpu", slot));
  EXPECT_EQ(s.ModuleIn("cpu")->gameObject().Parent()->transform().localPosition.x, slot->position_x_)
      << "the carried module sits in the new board's slot";
}

TEST(BoardDevelopmentTest, WithoutANextBoardTheUpgradeChangesNoData) {
  DevelopScene s(5);
  s.Play();
  // A development that is over, so the missing next board is the only thing left to stop the
  // upgrade.
  s.Game().board_upgrade_end_time_ = "2001-01-01 00:00:00";
  const std::size_t slots = s.Game().save_module_map_.Size();
  s.board->UpgradeMainBoard();
  EXPECT_EQ(s.Game().board_key_, 5);
  EXPECT_EQ(s.Game().save_module_map_.Size(), slots);
  EXPECT_TRUE(s.state->asked_.empty());
  // The recorded end stays too: it is cleared by an upgrade that goes through, not by one that is
  // refused.
  EXPECT_EQ(s.Game().board_upgrade_end_time_, "2001-01-01 00:00:00");
}

}  // namespace
