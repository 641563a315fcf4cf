// Repairs of the real parts through the repair popup: what each of the three
// answers does for a module, the battery and the board, with the rewards the
// formulas give; the timed repair's progress; the time-clear popup; the
// automatic repair closing the popup; the gem shop when gems are too few.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "board/Repairer.h"
#include "engine/Device.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/AdvertManager.h"
#include "tests/board/BoardTestScene.h"
#include "tests/data/TempResources.h"
#include "tests/support/HouseAdsScene.h"
#include "ui/GemShopScreen.h"
#include "ui/WarningPopup.h"

namespace {

// The board in play with no income and no breakdown of its own, on a network.
struct RepairScene : BoardTestScene {
  AdvertManager* ads = nullptr;
  platform::HouseAds* house = nullptr;
  // The network override and the disabled timed events come before Play(), so no random breakdown
  // can start. Signals are cleared once the battery is no longer Active, which leaves repair
  // rewards as the only income.
  explicit RepairScene(int32_t board_key = 1) : BoardTestScene(board_key) {
    engine::Device::OverrideReachability(engine::NetworkReachability::ViaLocalAreaNetwork);
    events->timed_events_ = false;
    Play();
    battery->SubState(Battery_State::Battery_State_Active);
    engine->Frame();
    pool->DeleteAllObject();
    house = test_ads::Add(*scene);
    ads = AdvertManager::Instance();
    LoadAds(test_ads::Quick());
    // The count is static and outlives a scene. Without the reset, shops opened by an earlier case
    // would be counted again.
    GemShopScreen::ResetCount();
  }
  // The network as it is when the loading screen asks for the ads.
  void LoadAds(platform::HouseAdsConfig config) {
    // The configuration has to be in place before LoadAd() asks for an advertisement, and the
    // frame after it lets the answer arrive. Calling this again replaces what the constructor
    // loaded.
    house->Configure(std::move(config));
    ads->LoadAd();
    engine->Frame();
  }
  // The override is static too, so it is lifted here; otherwise later tests in the same process
  // would keep the faked network.
  ~RepairScene() { engine::Device::OverrideReachability(std::nullopt); }
  WarningPopup& Warning() { return *ui->popup_warning.Get(); }
  // Title and content are joined so that one comparison covers both.
  std::string WarningText() { return Warning().text_title_->GetText() + " / " + Warning().text_content_->GetText(); }
};

// A broken part and how the player reaches its repair popup.
struct Part {
  const char* name;
  BreakdownType type;
  int32_t repair_seconds;
  // The second reward goes for gems as well as for an advertisement, and in each entry it is twice
  // the first.
  int64_t normal, ad;  // the repair rewards of board 1 with its starting modules
  // The functions take the scene as an argument because a test builds a new one for each case; a
  // captured module pointer would outlive its scene.
  std::function<void(RepairScene&)> Break;
  std::function<void(RepairScene&)> Open;
  // Stays true while a timed repair runs and turns false only when the part works again. Repairing
  // is the narrower question.
  std::function<bool(RepairScene&)> Broken;
  std::function<bool(RepairScene&)> Repairing;
};

// Fractions are cut off before doubling: flooding gives 9.6 → 9 and then 18, not 19 from 19.2.
// Screen breakage gives 2 × (1 × 2)² × 0.8 = 6.4 → 6, then 12. Module breakdowns are set on the
// module itself, those of battery and board go through the event code.
std::vector<Part> Parts() {
  return {
      // The cpu (1011, level 1): repair cost 20 × 0.8, reward 15 → 240; twice that for gems or an ad.
      {"cpu failure", BreakdownType::Module_Failure, 60, 240, 480,
       [](RepairScene& s) { s.ModuleIn("cpu")->SetBreakdownType(BreakdownType::Module_Failure); },
       [](RepairScene& s) { s.ModuleIn("cpu")->OnClickModule(); },
       [](RepairScene& s) { return s.ModuleIn("cpu")->IsBreakdown(); },
       [](RepairScene& s) { return s.ModuleIn("cpu")->IsRepair(); }},
      {"cpu heating", BreakdownType::Module_Heating, 120, 360, 720,
       [](RepairScene& s) { s.ModuleIn("cpu")->SetBreakdownType(BreakdownType::Module_Heating); },
       [](RepairScene& s) { s.ModuleIn("cpu")->OnClickModule(); },
       [](RepairScene& s) { return s.ModuleIn("cpu")->IsBreakdown(); },
       [](RepairScene& s) { return s.ModuleIn("cpu")->IsRepair(); }},
      {"cpu delay", BreakdownType::Module_Delay, 30, 300, 600,
       [](RepairScene& s) { s.ModuleIn("cpu")->SetBreakdownType(BreakdownType::Module_Delay); },
       [](RepairScene& s) { s.ModuleIn("cpu")->OnClickModule(); },
       [](RepairScene& s) { return s.ModuleIn("cpu")->IsBreakdown(); },
       [](RepairScene& s) { return s.ModuleIn("cpu")->IsRepair(); }},
      // Battery 1 with two bought modules: 96 for heating.
      {"battery heating", BreakdownType::Battery_Heating, 60, 96, 192,
       [](RepairScene& s) { s.events->OnBatteryErrorEvent(BreakdownType::Battery_Heating); },
       [](RepairScene& s) { s.battery->OnClickRepairButton(); },
       [](RepairScene& s) { return s.battery->IsBreakdownState(); },
       [](RepairScene& s) { return s.battery->IsState(Battery_State::Battery_State_Repair); }},
      // Board 1, levels 1 + 1: 2 × (1 × 2)² × 1.2 = 9.6 → 9.
      {"board flooding", BreakdownType::Board_Flooding, 60, 9, 18,
       [](RepairScene& s) { s.events->OnBoardErrorEvent(BreakdownType::Board_Flooding); },
       [](RepairScene& s) { s.board->OnClickRepairButton(); }, [](RepairScene& s) { return s.board->IsBreakdown(); },
       [](RepairScene& s) { return s.board->IsRepair(); }},
      {"board screen", BreakdownType::Board_Screen_Breakage, 30, 6, 12,
       [](RepairScene& s) { s.events->OnBoardErrorEvent(BreakdownType::Board_Screen_Breakage); },
       [](RepairScene& s) { s.board->OnClickRepairButton(); }, [](RepairScene& s) { return s.board->IsBreakdown(); },
       [](RepairScene& s) { return s.board->IsRepair(); }},
  };
}

// Runs six parts against seven answers, 42 fresh scenes in all. Each case reduces to one question,
// whether the part was repaired and for how much, and the checks at the end derive everything else
// from it.
TEST(RepairTest, EachAnswerOfTheRepairPopupForEachPart) {
  enum class Answer { Timed, Gems, TooFewGems, AdWatched, AdSkipped, AdFailed, AdOffline };
  struct Case {
    const char* name;
    Answer answer;
    int64_t gems;
  } answers[] = {
      {"timed repair", Answer::Timed, 0},           {"50 gems", Answer::Gems, 50},
      {"49 gems", Answer::TooFewGems, 49},          {"ad watched", Answer::AdWatched, 0},
      {"ad closed early", Answer::AdSkipped, 0},    {"ad failed", Answer::AdFailed, 0},
      {"ad without network", Answer::AdOffline, 0},
  };
  for (const Part& part : Parts())
    for (const Case& c : answers) {
      SCOPED_TRACE(std::string(part.name) + ", " + c.name);
      RepairScene s;
      // Set before the popup opens; 50 is the price, so 49 is the highest amount that must be
      // refused.
      s.Game().gem_ = c.gems;
      part.Break(s);
      part.Open(s);
      ASSERT_TRUE(s.Warning().IsShown()) << "the tap opens the repair popup";
      // Gold and experience are read after the popup has opened, so the differences cover only the
      // answer.
      const int64_t gold = s.board->Current_Have_Gold();
      const int32_t exp = s.board->Current_Exp();
      std::optional<int64_t> paid;  // nothing when the part stays broken
      switch (c.answer) {
        case Answer::Timed:
          s.Warning().OnClickNormal();
          EXPECT_TRUE(part.Repairing(s));
          // Stops half a second early, then the next run goes 0.4 s past the end. The margin is
          // needed because a repair ends on a tick, and ticks are a third of a second apart.
          s.Run(part.repair_seconds - 0.5);
          EXPECT_TRUE(part.Broken(s)) << "until its repair time is up";
          s.Run(0.9);
          paid = part.normal;
          break;
        case Answer::Gems:
        case Answer::TooFewGems:
          s.Warning().OnClickUseGem();
          // With 49 gems paid stays empty, which below means: still broken, no gold, no
          // experience, gems untouched and the shop opened once.
          if (c.answer == Answer::Gems) paid = part.ad;
          break;
        case Answer::AdWatched:
        case Answer::AdSkipped:
        case Answer::AdFailed: {
          // An interstitial closed early still counts as shown; one that
          // never loaded is refused at once.
          platform::HouseAdsConfig config = test_ads::Quick();
          config.interstitial_seconds = c.answer == Answer::AdWatched ? 3 : 0.5;
          // A fill rate of 0 means that no advertisement loads, so the tap is refused immediately
          // and there is no playing time to check.
          if (c.answer == Answer::AdFailed) config.fill_rate = 0;
          // Loads again with this case's settings, since the constructor has already asked with
          // the quick ones.
          s.LoadAds(config);
          s.Warning().OnClickWatchAd();
          if (c.answer != Answer::AdFailed) {
            EXPECT_TRUE(part.Broken(s)) << "while the advertisement plays";
          }
          // Runs just past the end of the advertisement, because the repair waits for it to close.
          s.Run(config.interstitial_seconds + 0.1);
        }
          if (c.answer != Answer::AdFailed) paid = part.ad;
          break;
        case Answer::AdOffline:
          // The network goes only after the popup is open, so it is the tap on the advertisement
          // that meets the missing connection.
          engine::Device::OverrideReachability(engine::NetworkReachability::NotReachable);
          s.Warning().OnClickWatchAd();
          break;
      }
      // The popup closes on all seven answers, the refused ones included. The player has to tap
      // the part again for another try.
      EXPECT_FALSE(s.Warning().IsShown());
      EXPECT_EQ(!part.Broken(s), paid.has_value());
      EXPECT_EQ(s.board->Current_Have_Gold() - gold, paid.value_or(0));
      // A repair gives 2 experience points whichever part it was and however it was paid for.
      EXPECT_EQ(s.board->Current_Exp() - exp, paid ? 2 : 0);
      EXPECT_EQ(s.Game().active_repair_count_, paid ? 1 : 0);
      EXPECT_EQ(s.Game().gem_, c.answer == Answer::Gems ? 0 : c.gems) << "gems are spent only on a repair";
      EXPECT_EQ(GemShopScreen::OpenCount(), c.answer == Answer::TooFewGems ? 1 : 0);
      const bool error = c.answer == Answer::AdFailed || c.answer == Answer::AdOffline;
      // The ordinary notice appears for too few gems as well as for an advertisement error, but
      // the title is checked only for the error.
      EXPECT_EQ(s.normal->IsShown(), error || c.answer == Answer::TooFewGems);
      if (error) {
        EXPECT_EQ(s.normal->text_title_->GetText(), "Ad Unavailable");
      }
      if (paid) {
        // The three added chances must be 0 after any repair, not just that of the part which
        // broke.
        EXPECT_EQ(s.events->event_add_map_[BreakdownType::Module_Delay], 0) << "the chances are undone";
        EXPECT_EQ(s.events->event_add_map_[BreakdownType::Module_Failure], 0);
        EXPECT_EQ(s.events->event_add_map_[BreakdownType::Battery_Heating], 0);
      }
    }
}

TEST(RepairTest, ThePopupTellsTheBreakdownItsTimesAndItsRewards) {
  RepairScene s;
  s.ModuleIn("cpu")->SetBreakdownType(BreakdownType::Module_Heating);
  s.ModuleIn("cpu")->OnClickModule();
  EXPECT_EQ(s.WarningText(),
            "Module Overheating / This module is overheating.\n"
            "It still earns double gold, but drains the battery with every signal.\n"
            "Self-repair in: 10m 00s\nRepair time: 02m 00s\nRepair reward: 360 gold\nInstant repair reward: 720 gold");
  // Despite its name, text_ad_ carries the price in gems here.
  EXPECT_EQ(s.Warning().text_ad_->GetText(), "Instant repair for 50 gems");
  EXPECT_TRUE(s.ModuleIn("cpu")->breakdown_->opened_popup_);
  // A repair time below a second opens nothing.
  s.Warning().HidePopup();
  Repairer* repairer = s.ModuleIn("cpu")->repairer_.Get();
  // Forces the smallest repair time onto a module that is really broken, so the refusal can come
  // only from the time.
  repairer->Repair_Time(0);
  repairer->OpenRepairPopup(s.ModuleIn("cpu")->breakdown_.get());
  EXPECT_FALSE(s.Warning().IsShown());
  // The whole list is compared, so exactly one error line is allowed, and opening the popup
  // normally must have logged none.
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"repair time fail"});
}

// Progress is the share of time still left, updated once per tick. It reads 0 until the first
// tick, jumps to nearly 1 and then falls towards 0 at the end.
TEST(RepairTest, ATimedRepairCountsDownInThirdsOfASecond) {
  RepairScene s;
  Module* cpu = s.ModuleIn("cpu");
  cpu->SetBreakdownType(BreakdownType::Module_Failure);
  cpu->OnClickModule();
  s.Warning().OnClickNormal();
  Repairer* repairer = cpu->repairer_.Get();
  const double began = s.engine->GameTime();
  // Measures from the fixed start and not from the last call, so overshoot of single frames does
  // not add up. The tiny allowance keeps rounding in the summed frame times from costing an extra
  // frame.
  auto until = [&](double seconds) {
    while (s.engine->GameTime() - began < seconds - 1e-9) s.engine->Frame();
  };
  EXPECT_TRUE(repairer->repairing_);
  EXPECT_EQ(repairer->Repair_Progress(), 0);
  // The value -1 means that no automatic repair is scheduled. If it stayed scheduled, it could end
  // the breakdown without the reward.
  EXPECT_EQ(cpu->AutoRepairIn(), -1) << "the timed repair cancels the automatic one";
  EXPECT_TRUE(cpu->icon_repaire_->ActiveSelf());
  // A tick comes every 1/3 s, about 0.333, so 0.3 s lies before the first one and 0.34 s after it.
  until(0.3);
  EXPECT_EQ(repairer->Repair_Progress(), 0) << "before the first tick";
  until(0.34);
  EXPECT_NEAR(repairer->Repair_Progress(), 1 - (1.0 / 3) / 60, 0.0005) << "the first tick, about 0.994";
  until(30.01);
  // At 30 s half of the 60 s are left. One tick changes the value by 1/180, about 0.0056, so the
  // tolerance allows for being one tick off.
  EXPECT_NEAR(repairer->Repair_Progress(), 0.5, 0.006);
  EXPECT_NEAR(cpu->supply_gauge_bar_->Value(), repairer->Repair_Progress(), 0.01) << "the gauge shows it";
  // It ends on the first tick at or after 60 s.
  until(59.95);
  // The last tick before this was at about 59.67 s, so nothing has ended the repair yet. The tick
  // at 60 s is the 180th.
  EXPECT_TRUE(cpu->IsRepair()) << "not before 60 s";
  until(60.01);
  EXPECT_TRUE(cpu->IsNormal()) << "the tick at 60 s";
  EXPECT_FALSE(repairer->repairing_);
}

// While an upgraded board loads, the board (the battery with it) is hidden:
// a timed repair of either must still end, or the board stays broken and
// under repair for good, with no development button again.
TEST(RepairTest, ATimedRepairOfTheBoardOrBatteryGoesOnAfterTheBoardWasHidden) {
  for (const Part& part : Parts()) {
    // Leaves battery heating and board flooding, both of 60 s. The module parts and the broken
    // screen are passed over.
    if (part.type != BreakdownType::Board_Flooding && part.type != BreakdownType::Battery_Heating) continue;
    // One absence ends well before the repair is due, 10 + 5 = 15 s, and the other long after it,
    // 10 + 200 = 210 s.
    for (double hidden : {5.0, 200.0}) {
      SCOPED_TRACE(std::string(part.name) + ", hidden for " + std::to_string(hidden) + " s");
      RepairScene s;
      part.Break(s);
      part.Open(s);
      s.Warning().OnClickNormal();
      const int64_t gold = s.board->Current_Have_Gold();
      s.Run(10);
      // The battery goes inactive with the board, so both repairs lose their frame updates for
      // this time.
      s.board->gameObject().SetActive(false);
      s.Run(hidden);
      s.board->gameObject().SetActive(true);
      // Time spent hidden counts as repair time. After 15 s another 44.5 s lead to 59.5 s, still
      // under repair. After 210 s the repair is overdue and has to end within the 0.9 s below.
      if (10 + hidden < part.repair_seconds) {
        s.Run(part.repair_seconds - 10 - hidden - 0.5);
        EXPECT_TRUE(part.Repairing(s)) << "not before its time";
      }
      s.Run(0.9);
      EXPECT_FALSE(part.Broken(s));
      EXPECT_FALSE(part.Repairing(s));
      // The exact amount also shows that coming back does not pay the reward a second time.
      EXPECT_EQ(s.board->Current_Have_Gold() - gold, part.normal);
    }
  }
}

TEST(RepairTest, AHeatingModuleUnderRepairStillEarnsAndStillCostsBattery) {
  RepairScene s;
  Module* cpu = s.ModuleIn("cpu");
  cpu->SetBreakdownType(BreakdownType::Module_Heating);
  cpu->OnClickModule();
  // Starts the timed repair, so the module is heating and under repair together. Heating has to
  // win: the touch still counts, where repair alone would gain nothing.
  s.Warning().OnClickNormal();
  engine::GameObject* object = s.pool->Create(Phone_Object_Type::Object_Effect_Signal);
  // Far from the modules, so the only touch is the one made by hand below.
  object->transform().localPosition = {5000, 5000, 0};
  const int gauge = cpu->Save_module_Data()->current_supply_gauge_;
  const int32_t capacity = s.battery->Current_Capacity();
  cpu->OnTriggerEnter2D(*object->GetComponent<engine::Collider2D>());
  EXPECT_EQ(cpu->Save_module_Data()->current_supply_gauge_, gauge + 1);
  EXPECT_EQ(s.battery->Current_Capacity(), capacity - 5);
}

TEST(RepairTest, TheTimeClearPopupFinishesEarlyForGemsOrLetsTheRepairRunOn) {
  enum class Where { Module, Board, Battery };
  struct Case {
    const char* name;
    Where where;
    bool pay_gems;
    // Gems pay twice the timed reward, for example 240 → 480 for the module.
    int64_t paid;
  } cases[] = {
      // Closed, the timed repair runs on and pays the reward chosen at its start.
      {"module, closed", Where::Module, false, 240}, {"module, gems", Where::Module, true, 480},
      {"board, closed", Where::Board, false, 9},      {"board, gems", Where::Board, true, 18},
      {"battery, closed", Where::Battery, false, 76},  // battery 1's delay
      {"battery, gems", Where::Battery, true, 152},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RepairScene s;
    // Twice the price, so the 50 left afterwards show that it was charged once.
    s.Game().gem_ = 100;
    auto broken = [&] {
      switch (c.where) {
        case Where::Board:
          return s.board->IsBreakdown();
        case Where::Battery:
          return s.battery->IsBreakdownState();
        default:
          return s.ModuleIn("cpu")->IsBreakdown();
      }
    };
    switch (c.where) {
      case Where::Board:
        s.events->OnBoardErrorEvent(BreakdownType::Board_Flooding);
        s.board->OnClickRepairButton();
        break;
      case Where::Battery:
        s.events->OnBatteryErrorEvent(BreakdownType::Battery_Delay);
        s.battery->OnClickRepairButton();
        break;
      case Where::Module:
        s.ModuleIn("cpu")->SetBreakdownType(BreakdownType::Module_Failure);
        s.ModuleIn("cpu")->OnClickModule();
        break;
    }
    // Starts the timed repair, which also fixes the reward for the case where the popup is later
    // just closed.
    s.Warning().OnClickNormal();
    s.Run(5);
    // The repairing part offers to finish now: the HUD's repair indicator, the
    // battery's spinner, or a tap on the module.
    switch (c.where) {
      case Where::Board:
        EXPECT_TRUE(s.hud->repair_obj_->ActiveSelf());
        s.board->OnClickRepairTimeClearButton();
        break;
      case Where::Battery:
        // Goes through the button's own event, so a missing binding in the scene would fail here
        // as well.
        s.battery->repair_effect_->GetComponent<engine::Button>()->OnClick().Invoke();
        break;
      case Where::Module:
        // The same tap that opened the repair popup now opens the finishing one, because the
        // module is already under repair.
        s.ModuleIn("cpu")->OnClickModule();
        break;
    }
    ASSERT_TRUE(s.Warning().IsShown());
    EXPECT_EQ(s.WarningText(), "Finish Repair Now / Finish the repair right now with gems or by watching an ad?");
    // Taken before the answer, so the difference is the whole repair reward in both branches.
    const int64_t gold = s.board->Current_Have_Gold();
    if (c.pay_gems) {
      s.Warning().OnClickUseGem();
      EXPECT_EQ(s.Game().gem_, 50);
    } else {
      // The button that started the repair in the first popup only closes this one. With the 5 s
      // already run, 65 s pass, and the repair ends by itself.
      s.Warning().OnClickNormal();  // "Close"
      s.Run(60);
    }
    EXPECT_FALSE(broken());
    EXPECT_EQ(s.board->Current_Have_Gold() - gold, c.paid);
    EXPECT_EQ(s.Game().active_repair_count_, 1) << "one repair, counted once";
  }
}

TEST(RepairTest, TheBatterysRunningRepairCanBeFinishedForGemsFromItsSpinner) {
  RepairScene s;
  // Exactly the price, so the purse must be empty afterwards.
  s.Game().gem_ = 50;
  s.events->OnBatteryErrorEvent(BreakdownType::Battery_Delay);
  s.battery->OnClickRepairButton();
  s.Warning().OnClickNormal();
  ASSERT_TRUE(s.battery->IsState(Battery_State::Battery_State_Repair));
  EXPECT_TRUE(s.battery->repair_effect_->ActiveSelf()) << "the spinner shows the running repair";
  // The spinner's button, as the scene binds it.
  engine::Button* spinner = s.battery->repair_effect_->GetComponent<engine::Button>();
  // Stops the test here, since the next line would follow a null pointer.
  ASSERT_NE(spinner, nullptr);
  spinner->OnClick().Invoke();
  ASSERT_TRUE(s.Warning().IsShown());
  const int64_t gold = s.board->Current_Have_Gold();
  s.Warning().OnClickUseGem();
  EXPECT_FALSE(s.battery->IsBreakdownState());
  EXPECT_EQ(s.board->Current_Have_Gold() - gold, 2 * 76) << "battery 1's delay: 76, twice for gems";
  EXPECT_EQ(s.Game().gem_, 0);
}

// Traced for board 3: 162 × 1.2 = 194.4 → 194 and 162 × 0.8 = 129.6 → 129. Doubling comes after
// the cut, so the broken screen pays 258 and not 259 from 259.2.
TEST(RepairTest, FinishingABoardRepairEarlyPaysTwiceItsTimedReward) {
  // As a gem or advertisement repair does from the start: on the timed
  // reward's scale, never a fixed million per generation.
  struct Case {
    int32_t board_key;
    BreakdownType type;
    int64_t timed;  // 2 × (generation × levels of the bought modules)² × 1.2 or 0.8
  } cases[] = {
      {1, BreakdownType::Board_Flooding, 9},
      {1, BreakdownType::Board_Screen_Breakage, 6},
      {3, BreakdownType::Board_Flooding, 194},  // cpu, ram and gpu at level 1: 2 × (3 × 3)² = 162
      {3, BreakdownType::Board_Screen_Breakage, 129},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.board_key) + " " + BreakdownTypeName(c.type));
    RepairScene s(c.board_key);
    s.Game().gem_ = 50;
    s.events->OnBoardErrorEvent(c.type);
    s.board->OnClickRepairButton();
    // The timed reward is already set when the popup has opened, before an answer is chosen. It is
    // the base for the doubled one.
    EXPECT_EQ(s.board->breakdown_->reward_normal_repair_gold_, c.timed);
    s.Warning().OnClickNormal();
    s.Run(5);
    // Opens the finishing popup through the HUD's handler, as the board's repair popup has already
    // been answered.
    s.board->OnClickRepairTimeClearButton();
    const int64_t gold = s.board->Current_Have_Gold();
    s.Warning().OnClickUseGem();
    EXPECT_FALSE(s.board->IsBreakdown());
    EXPECT_EQ(s.board->Current_Have_Gold() - gold, 2 * c.timed);
  }
}

TEST(RepairTest, AnAutomaticRepairClosesTheOpenPopupAndPaysNothing) {
  RepairScene s;
  Module* ram = s.ModuleIn("ram");
  ram->SetBreakdownType(BreakdownType::Module_Delay);
  // The delay repairs itself after 300 s. The popup is opened one second before, and the 1.1 s
  // below carry it past that point.
  s.Run(299);
  ram->OnClickModule();
  ASSERT_TRUE(s.Warning().IsShown());
  const int64_t gold = s.board->Current_Have_Gold();
  s.Run(1.1);
  EXPECT_TRUE(ram->IsNormal());
  EXPECT_FALSE(s.Warning().IsShown());
  EXPECT_EQ(s.board->Current_Have_Gold(), gold);
  // The popup closed by it answers nothing any more.
  s.Warning().OnClickUseGem();
  // The automatic repair itself makes the 1, although it pays nothing. A 2 would mean that the
  // closed popup still carried out its answer.
  EXPECT_EQ(s.Game().active_repair_count_, 1);
}

TEST(RepairTest, AnAutomaticRepairLeavesAnotherPartsPopupOpen) {
  RepairScene s;
  Module* ram = s.ModuleIn("ram");
  ram->SetBreakdownType(BreakdownType::Module_Delay);
  ram->OnClickModule();
  s.Warning().HidePopup();  // looked at and closed with the back key
  // The cpu breaks at 290 s, and 11 s later the ram passes its 300 s while the popup belongs to
  // the cpu. Only a popup opened for the repaired part may be closed.
  s.Run(290);
  s.ModuleIn("cpu")->SetBreakdownType(BreakdownType::Module_Failure);
  s.ModuleIn("cpu")->OnClickModule();
  s.Run(11);
  EXPECT_TRUE(ram->IsNormal());
  EXPECT_TRUE(s.Warning().IsShown()) << "the cpu's popup stays";
  // Read after the ram has repaired itself, so the 240 below are the cpu's alone.
  const int64_t gold = s.board->Current_Have_Gold();
  s.Warning().OnClickNormal();
  s.Run(61);
  EXPECT_EQ(s.board->Current_Have_Gold() - gold, 240) << "and repairs the cpu";
}

TEST(RepairTest, AnAdvertisementThatEndsAfterThePartRepairedItselfPaysNothing) {
  RepairScene s;
  Module* ram = s.ModuleIn("ram");
  ram->SetBreakdownType(BreakdownType::Module_Delay);
  // Leaves about 2 s before the automatic repair, less than the 3 s of the advertisement. The part
  // is thus sound again at 300 s, and the advertisement ends about a second later.
  s.Run(298);
  platform::HouseAdsConfig config = test_ads::Quick();
  config.interstitial_seconds = 3;
  s.LoadAds(config);
  ram->OnClickModule();
  s.Warning().OnClickWatchAd();
  const int64_t gold = s.board->Current_Have_Gold();
  // Goes half a second beyond the end of the advertisement, so its late answer has arrived before
  // gold and count are checked.
  s.Run(config.interstitial_seconds + 0.5);
  EXPECT_TRUE(ram->IsNormal());
  EXPECT_EQ(s.board->Current_Have_Gold(), gold);
  EXPECT_EQ(s.Game().active_repair_count_, 1) << "the late advertisement counts no second repair";
}

}  // namespace
