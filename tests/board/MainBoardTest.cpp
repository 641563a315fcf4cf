// The main board: currencies with their caps, totals and side effects, the
// phone state and the display it drives, level-ups, loading and play.

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "services/BadUserController.h"
#include "tests/board/BoardTestScene.h"

namespace {

// Gold above 500,000,000 is split into whole units, each worth one experience, and the remainder
// comes off the countdown. A gain of 1,200,000,000 is two units, and the remaining 200,000,000
// take the countdown from 500,000,000 to 300,000,000.
TEST(MainBoardGoldTest, EarnedGoldFeedsTotalsAndTheExperienceCountdown) {
  struct Step {
    // The steps share one scene and build on each other: a -1 row starts from the countdown the
    // row before it left behind. The fourth step lands on exactly 0 and earns nothing yet; the
    // single gold of the fifth takes it below zero and earns the point.
    int64_t countdown_before;  // -1: keep the board's
    int64_t gain;
    int32_t exp_added;
    int64_t countdown_after;
  } steps[] = {
      {-1, 1'200'000'000, 2, 300'000'000},  // two units, 200,000,000 off the countdown
      {-1, 600'000'000, 1, 200'000'000},    // one unit, 100,000,000 off
      {100, 150, 1, 500'000'050},           // below a unit: through zero and round
      {500'000'000, 500'000'000, 0, 0},     // exactly a unit is not above it
      {-1, 1, 1, 500'000'001},
  };
  BoardTestScene s;
  s.Play();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.gain);
    if (step.countdown_before >= 0) s.board->exp_gold_ = step.countdown_before;
    // Everything is read before the gain, so each step checks differences and does not depend on
    // what the scene started with.
    const int64_t gold = s.board->Current_Have_Gold(), total = s.Game().total_gold_;
    const int64_t accumulated = s.Game().accumulate_gold_;
    const int32_t exp = s.board->Current_Exp();
    s.board->UpdateGold(step.gain);
    EXPECT_EQ(s.board->Current_Have_Gold(), gold + step.gain);
    EXPECT_EQ(s.Game().total_gold_, total + step.gain);
    EXPECT_EQ(s.Game().accumulate_gold_, accumulated + step.gain);
    EXPECT_EQ(s.board->Current_Exp(), exp + step.exp_added);
    EXPECT_EQ(s.board->exp_gold_, step.countdown_after);
  }
}

TEST(MainBoardGoldTest, SpendingTouchesNoTotalsButRefreshesTheDisplay) {
  BoardTestScene s;
  s.Play();
  // Sets the amount, where UpdateGold adds to it. A higher amount counts as earned, so the totals
  // and the countdown are recorded only after this line.
  s.board->Current_Have_Gold(5'000);
  const auto totals = std::make_pair(s.Game().total_gold_, s.Game().accumulate_gold_);
  const int64_t countdown = s.board->exp_gold_;
  const int32_t exp = s.board->Current_Exp();
  // A text the display would never write itself, so finding "40" below proves that spending
  // redraws it.
  s.hud->text_gold_->SetText("stale");
  s.board->Current_Have_Gold(40);
  EXPECT_EQ(s.board->Current_Have_Gold(), 40);
  EXPECT_EQ(std::make_pair(s.Game().total_gold_, s.Game().accumulate_gold_), totals);
  EXPECT_EQ(s.board->exp_gold_, countdown);
  EXPECT_EQ(s.board->Current_Exp(), exp);
  EXPECT_EQ(s.hud->text_gold_->GetText(), "40");
  // The cpu's level-up (50) is no longer affordable: its icon went at once.
  EXPECT_FALSE(s.ModuleIn("cpu")->icon_levelup_->ActiveSelf());
  // The held amount may go below zero; only the display stops at 0.
  s.board->Current_Have_Gold(-10);
  EXPECT_EQ(s.hud->text_gold_->GetText(), "0") << "a debt shows as nothing";
}

TEST(MainBoardGoldTest, GoldAndTotalsStopAtTheirCaps) {
  BoardTestScene s;
  const CommonValue& common = s.Common();
  s.board->Current_Have_Gold(common.max_gold_ + 5);
  EXPECT_EQ(s.board->Current_Have_Gold(), common.max_gold_);
  // Both totals stand 10 below their cap, so a gain of 1,000 must be cut off there.
  s.Game().total_gold_ = s.Game().accumulate_gold_ = common.max_accumulate_gold_ - 10;
  // Empties the purse first. It was at its maximum, so setting 1,000 straight away would be
  // spending and would not touch the totals.
  s.board->Current_Have_Gold(0);
  s.board->Current_Have_Gold(1'000);
  EXPECT_EQ(s.Game().total_gold_, common.max_accumulate_gold_);
  EXPECT_EQ(s.Game().accumulate_gold_, common.max_accumulate_gold_);
}

// Taking 50 from 20 leaves 0, not -30. The accumulated points and the experience keep the 20 once
// gained, as a loss is never taken back from them.
TEST(MainBoardTpTest, TpNeverFallsBelowZeroAndOnlyGainsCount) {
  BoardTestScene s;
  s.Play();
  s.board->UpdateTP(20);
  EXPECT_EQ(s.board->Current_Have_Tp(), 20);
  EXPECT_EQ(s.Game().accumulate_techinical_point, 20);
  EXPECT_EQ(s.board->Current_Exp(), 20) << "one experience per TP";
  s.board->UpdateTP(-50);
  EXPECT_EQ(s.board->Current_Have_Tp(), 0);
  EXPECT_EQ(s.Game().accumulate_techinical_point, 20);
  EXPECT_EQ(s.Game().total_accumulate_techinical_point_, 20);
  EXPECT_EQ(s.board->Current_Exp(), 20);
}

// The gauge is TP divided by the need and stops at 1, so 400 of 150 shows full. The tip comes at
// exactly 0.3, the upgrade at exactly the need. A need of 0 gives an empty gauge with neither,
// even with TP in hand.
TEST(MainBoardTpTest, GaugeTipAtThirtyPercentAndUpgradableAtTheNeed) {
  struct Case {
    int32_t need, tp;
    bool tip, upgradable;
    float gauge;
  } cases[] = {
      {1000, 299, false, false, 0.299f}, {1000, 300, true, false, 0.3f}, {150, 150, true, true, 1.0f},
      {150, 400, true, true, 1.0f},      {0, 400, false, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tp);
    // A new scene for each case, since the tip's bit is saved once it is set and would show up in
    // the cases after it.
    BoardTestScene s;
    s.board->next_board_need_tp_ = c.need;
    // Written straight into the progress, so only the redraw below acts on it and no experience or
    // totals are earned.
    s.Game().have_technical_point_ = c.tp;
    s.board->UpdateTpText();
    EXPECT_NEAR(s.hud->TpGage(), c.gauge, 1e-6);
    EXPECT_EQ(Nix::IsState(s.data->local_save_data_.help_view_, 4096), c.tip);
    EXPECT_EQ(s.board->IsPhoneState(Phone_State::Phone_Upgradable_State), c.upgradable);
    EXPECT_EQ(s.hud->ActiveBoardUpgrade(), c.upgradable);
  }
}

// The limit itself does not count: the first point reaches 5,000 and shows nothing, the second
// makes 5,001 and brings the card. The saved bit then keeps it from coming again.
TEST(MainBoardTpTest, TheReassembleTipComesPastFiveThousandTpOnce) {
  BoardTestScene s;
  s.Game().accumulate_techinical_point = 4'999;
  s.board->UpdateTP(1);
  EXPECT_EQ(s.help->CardCount(), 0);
  s.board->UpdateTP(1);
  EXPECT_TRUE(Nix::IsState(s.data->local_save_data_.help_view_, 262144));
  const int cards = s.help->CardCount();
  s.board->UpdateTP(1);
  EXPECT_EQ(s.help->CardCount(), cards) << "shown once";
}

TEST(MainBoardCurrencyTest, LoanAndGems) {
  BoardTestScene s;
  // Set before play begins, as the start of play has to derive the loan state from the saved debt.
  s.Game().loan_gold_ = 30;
  s.Play();
  EXPECT_TRUE(s.board->IsPhoneState(Phone_State::Phone_Loan_State));
  s.hud->text_loan_gold_->SetText("untouched");
  s.board->Current_Have_LoanGold(30);
  EXPECT_EQ(s.hud->text_loan_gold_->GetText(), "untouched") << "the same value changes nothing";
  // Paying off the last of the loan also clears the phone state, so the two cannot disagree.
  s.board->Current_Have_LoanGold(0);
  EXPECT_FALSE(s.board->IsPhoneState(Phone_State::Phone_Loan_State));
  EXPECT_EQ(s.Game().loan_gold_, 0);

  s.board->Current_Have_Gem(70);
  EXPECT_EQ(s.hud->text_point_->GetText(), "70");
  // While the flag is set the gems read as 0, but the stored amount is kept and returns with the
  // flag cleared. The controller is one shared instance, so the flag must be put back or later
  // tests would read 0 too.
  BadUserController::Instance()->IsBadUser = true;
  EXPECT_EQ(s.board->Current_Have_Gem(), 0);
  BadUserController::Instance()->IsBadUser = false;
  EXPECT_EQ(s.board->Current_Have_Gem(), 70);
}

TEST(MainBoardLevelTest, OneStepPerExperienceChangeOnlyInPlay) {
  BoardTestScene s;
  const int32_t first_end = s.data->GetLevelData(2)->exp_;  // level 1 ends below this
  const auto level1 = s.data->GetLevelData(1);
  // The experience is stored even though no level is held, and the start of play below finds the
  // level from it.
  s.board->Current_Exp(level1->exp_ + 1);
  EXPECT_FALSE(s.board->level_data_) << "not in play: no level looked up";

  s.Play();
  ASSERT_TRUE(s.board->level_data_);
  EXPECT_EQ(s.board->level_data_->key_, 2) << "experience above level 1's end is level 2";
  const int64_t gems = s.board->Current_Have_Gem();
  // With a level held, a change of experience compares against that level's end and moves up by
  // one, paying the gems of the level reached.
  s.board->Current_Exp(first_end + 1);  // above level 2's end
  EXPECT_EQ(s.board->level_data_->key_, 3);
  EXPECT_TRUE(s.levelup->IsShown());
  EXPECT_EQ(s.levelup->text_level_->GetText(), "3");
  EXPECT_EQ(s.board->Current_Have_Gem(), gems + s.data->GetLevelData(3)->gem_reward_);

  s.board->Current_Exp(1'000'000);  // far beyond: still one step
  EXPECT_EQ(s.board->level_data_->key_, 4);
  EXPECT_NE(s.hud->text_level_->GetText().find("4"), std::string::npos);
}

// A level's exp_ is the last value that still belongs to it. Going up takes one point more, and
// one change of experience climbs one level at most, however far it goes.
TEST(MainBoardLevelTest, ALevelIsLeftWithTheFirstPointPastItsEndOneStepAtATime) {
  // The experience set is the end (the row's exp_) of the level `ends_past`
  // levels up from the one held, plus `offset`; then comes one point more.
  struct Case {
    // For example 29, 1, 1 sets the experience one point past the end of level 30. The first
    // change moves from 29 to 30 only, and the next point moves on to 31.
    int32_t level, ends_past, offset;
    int32_t after, after_one_more;
  } cases[] = {
      {1, 0, -1, 1, 1},    {1, 0, 0, 1, 2},    {1, 0, 1, 2, 2},    {1, 1, 1, 2, 3},  // past two ends at once: one step
                                                                                     // now, the next with the next
                                                                                     // point
      {29, 0, -1, 29, 29}, {29, 0, 0, 29, 30}, {29, 0, 1, 30, 30}, {29, 1, 1, 30, 31}, {59, 0, 0, 59, 60},
      {59, 0, 1, 60, 60},  // into the last level
      {60, 0, 5, 60, 60},  // which is never left
  };
  BoardTestScene s;
  s.Play();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " past " + std::to_string(c.ends_past) + " ends by " +
                 std::to_string(c.offset));
    // Written directly to the progress, so that resetting the experience between cases does not
    // itself trigger a level step.
    s.Game().new_exp_ = 0;
    s.board->level_data_ = s.data->GetLevelData(c.level);
    const int32_t exp = s.data->GetLevelData(c.level + c.ends_past)->exp_ + c.offset;
    // Sums the rewards of the levels above the starting one up to the given level; with no level
    // gained the sum is 0. Comparing the balance with it catches a reward that is skipped or paid
    // twice.
    auto gems_up_to = [&](int32_t level) {
      int64_t gems = 0;
      for (int32_t k = c.level + 1; k <= level; ++k) gems += s.data->GetLevelData(k)->gem_reward_;
      return gems;
    };
    const int64_t gems = s.board->Current_Have_Gem();
    s.board->Current_Exp(exp);
    EXPECT_EQ(s.board->level_data_->key_, c.after);
    EXPECT_EQ(s.board->Current_Have_Gem() - gems, gems_up_to(c.after)) << "each level's gems once";
    s.board->Current_Exp(exp + 1);
    EXPECT_EQ(s.board->level_data_->key_, c.after_one_more);
    EXPECT_EQ(s.board->Current_Have_Gem() - gems, gems_up_to(c.after_one_more));
  }
  // A game loaded at a level's very end is at that level, one point more at the next.
  for (int32_t level : {1, 30}) {
    const int32_t end = s.data->GetLevelData(level)->exp_;
    for (int32_t more : {0, 1}) {
      // With no level held, as after loading, the level is looked up from the experience in one go
      // and not climbed step by step. Both ways must agree on where a level ends.
      s.board->level_data_.reset();
      s.board->Current_Exp(end + more);
      EXPECT_EQ(s.board->level_data_->key_, level + more) << end + more;
    }
  }
}

// One of the three is shown at a time: a running repair hides the breakdown, and a breakdown hides
// the modules' info. The upgrade button needs the info view, so a flooded phone does not offer it
// even when the upgrade is affordable.
TEST(MainBoardStateTest, TheDisplayShowsRepairOrBreakdownOrTheModulesInfo) {
  struct Case {
    std::vector<Phone_State> states;
    bool repair, breakdown, info, upgrade;
  } cases[] = {
      {{}, false, false, true, false},
      {{Phone_State::Phone_Upgradable_State}, false, false, true, true},
      {{Phone_State::Phone_Flooding_State, Phone_State::Phone_Upgradable_State}, false, true, false, false},
      {{Phone_State::Phone_Screen_Breakage_State}, false, true, false, false},
      {{Phone_State::Phone_Repair_State, Phone_State::Phone_Flooding_State}, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.states.size());
    // Phone states are bits that add up, so every case starts from a scene that has none of them.
    BoardTestScene s;
    s.board->AddPhoneState(Phone_State::Phone_Active_State);  // a change, so the display is drawn
    for (Phone_State state : c.states) s.board->AddPhoneState(state);
    EXPECT_EQ(s.hud->repair_obj_->ActiveSelf(), c.repair);
    EXPECT_EQ(s.hud->button_breakdown_->ActiveSelf(), c.breakdown);
    EXPECT_EQ(s.hud->button_modules_info_->ActiveSelf(), c.info);
    EXPECT_EQ(s.hud->ActiveBoardUpgrade(), c.upgrade);
  }
}

// Adding a bit that is already set changes nothing and must not redraw. Hiding the button by hand
// makes a needless redraw visible.
TEST(MainBoardStateTest, PhoneStateBitsChangeOnlyThroughRealChanges) {
  BoardTestScene s;
  s.board->AddPhoneState(Phone_State::Phone_Flooding_State);
  s.hud->button_breakdown_->SetActive(false);  // a redraw would show it again
  s.board->AddPhoneState(Phone_State::Phone_Flooding_State);
  EXPECT_FALSE(s.hud->button_breakdown_->ActiveSelf()) << "adding a set bit redraws nothing";
  EXPECT_TRUE(s.board->IsBreakdown());
  // Flooding was the only bit, so removing it ends the breakdown and leaves the whole state at 0.
  s.board->SubPhoneState(Phone_State::Phone_Flooding_State);
  EXPECT_FALSE(s.board->IsBreakdown());
  EXPECT_EQ(s.board->Current_Phone_State(), 0);
}

// The first start opens the tutorial, clears the flag that marks a first start and records the
// first gift as given. That same flag keeps the second start from repeating it.
TEST(MainBoardPlayTest, TheTutorialAndTheFirstGiftOnlyOnTheFirstStart) {
  BoardTestScene s;
  ASSERT_TRUE(s.data->local_save_data_.first_connect_);
  s.Play();
  EXPECT_TRUE(s.tutorial->opened_);
  EXPECT_FALSE(s.data->local_save_data_.first_connect_);
  EXPECT_TRUE(s.Game().reward_first_gem_);
  EXPECT_EQ(s.events->last_reward_gem_, 7111);
  EXPECT_TRUE(s.events->IsCheckEventRunning());
  EXPECT_TRUE(s.events->IsBonusSwitchRunning());
  EXPECT_EQ(s.events->event_fixed_map_[BreakdownType::Module_Failure], 250) << "generation 1's chance";

  // Cleared by hand, so that it can only be true again if the second start opens the tutorial too.
  s.tutorial->opened_ = false;
  s.board->PlayBoard(false);
  EXPECT_FALSE(s.tutorial->opened_);
  EXPECT_FALSE(s.tutorial->IsShown());
  EXPECT_EQ(s.events->last_reward_gem_, 2711);
}

TEST(MainBoardPlayTest, AReassembleRewardIsAnnouncedOnceInPlay) {
  BoardTestScene s;
  // The amount waits in the local save until play starts. Setting it back to 0 once it is
  // announced is what keeps the next start from showing it again.
  s.data->local_save_data_.reassemble_reward_gold_ = 12'345;
  s.Play();
  EXPECT_TRUE(s.normal->IsShown());
  EXPECT_EQ(s.data->local_save_data_.reassemble_reward_gold_, 0);
}

TEST(MainBoardLoadTest, EachGenerationLoadsItsPicturesSlotsAndBattery) {
  // Boards 1 to 5 are loaded in scenes of their own, and each board's key equals its generation.
  for (int32_t key = 1; key <= 5; ++key) {
    SCOPED_TRACE(key);
    BoardTestScene s(key);
    ASSERT_TRUE(s.board->IsLoaded());
    EXPECT_FALSE(s.board->IsLoading());
    const int32_t generation = s.board->Current_Generation();
    EXPECT_EQ(generation, key);
    ASSERT_TRUE(s.board->boardimages);
    EXPECT_EQ(s.board->boardimages->gameObject().SiblingIndex(), 0) << "drawn behind everything";
    // These values come from the board's static row. The signal interval is copied on into the
    // common values, so loading another board changes it there as well.
    EXPECT_EQ(s.board->next_board_key_, s.board->init_static_board_info_->change_board_key_);
    EXPECT_EQ(s.Common().signal_interval_value_, s.board->init_static_board_info_->signal_interval_);

    std::vector<std::shared_ptr<const Board_Slot>> slots;
    ASSERT_TRUE(s.boards->GetBoardSlots(generation, slots));
    // One entry for each slot, no more and no fewer; the loop below then finds the module in every
    // slot by name.
    EXPECT_EQ(s.board->active_module_data_map_.size(), slots.size());
    for (const auto& slot : slots) {
      Module* module = s.ModuleIn(slot->module_slot_name_);
      ASSERT_NE(module, nullptr) << slot->module_slot_name_;
      // The slot is the module's parent object and carries the position from the table, so the
      // parent is measured and not the module.
      const engine::Vec3 at = module->gameObject().Parent()->transform().localPosition;
      EXPECT_EQ(at.x, slot->position_x_);
      EXPECT_EQ(at.y, slot->position_y_);
    }
    // The place applies to the battery object as a whole, while the scale applies only to its
    // picture.
    Battery::Layout layout;
    ASSERT_TRUE(Battery::LayoutFor(generation, layout));
    EXPECT_EQ(s.battery->gameObject().transform().localPosition.XY(), layout.position);
    EXPECT_EQ(s.battery->img_->gameObject().transform().localScale, layout.scale);
    EXPECT_TRUE(s.battery->img_->GetSprite()) << "the battery shows its picture";
    // A picture or table row that cannot be found need not stop the loading, so the log is
    // searched for errors as well.
    for (const auto& line : engine::Log::Recent()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  }
}

// Saved keys are repaired when the progress is read; one set later is not.
TEST(MainBoardLoadTest, AnUnknownBoardStaysLoading) {
  // Built without loading, so that the key can be changed in the progress before the board is read
  // from it.
  BoardTestScene s(1, false);
  s.Game().board_key_ = 77;
  s.Load();
  // The loading never completes: the board is neither loaded nor given another key in place of 77,
  // and the log names the one it could not find.
  EXPECT_TRUE(s.board->IsLoading());
  EXPECT_FALSE(s.board->IsLoaded());
  EXPECT_TRUE(engine::Log::Contains("find fail current board index ->  77"));
}

TEST(MainBoardLoadTest, ClearingForgetsTheBoardAndItsModules) {
  BoardTestScene s;
  s.Play();
  // Gives the modules time to send signals. Without any in flight, the empty pool checked below
  // would prove nothing.
  s.Run(4);
  ASSERT_FALSE(s.Signals().empty());
  // Drops the static row, the modules, the battery's state and all pooled objects still in use,
  // and sets the gold countdown back to its common starting value.
  s.board->ClearBoard();
  EXPECT_FALSE(s.board->init_static_board_info_);
  EXPECT_TRUE(s.board->active_module_data_map_.empty());
  EXPECT_EQ(s.battery->Current_Battery_State(), 0);
  EXPECT_TRUE(s.pool->object_map_.empty());
  EXPECT_EQ(s.board->exp_gold_, s.Common().exp_gold_);
}

}  // namespace
