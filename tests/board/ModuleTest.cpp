// Modules: what a signal's touch does in each state, payouts, the icon the
// player sees, and the three purchases.

#include <gtest/gtest.h>

#include <limits>

#include "board/GameTextures.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Text.h"
#include "tests/board/BoardTestScene.h"

namespace {

// A board in play with a signal object to touch modules with by hand.
struct ModuleScene : BoardTestScene {
  // Both pointers belong to the one pooled object made in the constructor: the signal component
  // carries the state, the collider is what a module's touch handler is given.
  AutoPathElectricFx* signal = nullptr;
  engine::Collider2D* trigger = nullptr;

  ModuleScene() {
    Play();
    // Put away before the tests read help_view_: with the tutorial still up the level-up tip would
    // not come.
    tutorial->HideTutorial();  // the first game's tutorial put away: the hints wait for it
    // No signals but the test's own.
    battery->SubState(Battery_State::Battery_State_Active);
    engine->Frame();
    // Runs after the battery has lost its Active state and a frame has passed, so signals sent
    // before that go too. It must stay ahead of Create(), or it would delete the test's own
    // signal.
    pool->DeleteAllObject();
    engine::GameObject* object = pool->Create(Phone_Object_Type::Object_Effect_Signal);
    signal = object->GetComponent<AutoPathElectricFx>();
    trigger = object->GetComponent<engine::Collider2D>();
    object->SetParent(board->game_eletrics_.Get());
    // Of no generation: it stands where it is, far from every module, so
    // that only the touches a test makes count.
    object->transform().localPosition = {5000, 5000, 0};
  }
  // Calls the trigger handler directly, without the physics step, so a touch takes effect at once
  // and a test can count touches exactly.
  void Touch(Module* module) { module->OnTriggerEnter2D(*trigger); }
  // Reads key and level from the save data, so the result follows level-ups and upgrades made
  // during a test. GetRewardGold() also wants a second output, which is dropped here.
  int64_t Reward(Module* module) {
    int64_t lost = 0;
    return modules->GetRewardGold(module->Save_module_Data()->module_key_, module->Save_module_Data()->current_level_,
                                  lost);
  }
};

// Adding even 1 to this value overflows a signed 64-bit integer, so a payout has to compare with
// the cap before it adds.
constexpr int64_t kFullPurse = std::numeric_limits<int64_t>::max();
constexpr int64_t kCappedPurse = 10'000'000'000'000;

// The numbers are differences around a single touch. Heating, for example, gains 1 on the gauge
// and takes 5 from the battery, while delay gains nothing and leaves the signal paused. Durability
// has no column because it drops by 1 in all six cases, even for the slot still for sale.
TEST(ModuleTouchTest, EachStateReactsToASignalAsItShould) {
  struct Case {
    const char* name;
    std::vector<ModuleStateValue> states;
    // Chooses the module as well: true takes the cpu, which the board starts with, and false takes
    // the rom, whose slot is still empty.
    bool bought;
    int gauge_gain;
    int battery_cost;
    bool holds_signal;
  } cases[] = {
      {"normal", {}, true, 1, 0, false},
      {"failure", {ModuleStateValue::BreakDown}, true, 0, 0, false},
      {"heating", {ModuleStateValue::Heating}, true, 1, 5, false},
      {"delay", {ModuleStateValue::Delay}, true, 0, 0, true},
      {"repair", {ModuleStateValue::Repair}, true, 0, 0, false},
      {"for sale", {}, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleScene s;
    Module* module = s.ModuleIn(c.bought ? "cpu" : "rom");
    ASSERT_NE(module, nullptr);
    for (auto state : c.states) module->AddState(state);
    // Set moving before the touch, so that a Pause state read afterwards comes from the touch and
    // not from how the signal was created.
    s.signal->ActiveMove();
    const int gauge = module->Save_module_Data()->current_supply_gauge_;
    const int durability = module->Save_module_Data()->current_durability_;
    const int capacity = s.battery->Current_Capacity();
    s.Touch(module);
    EXPECT_EQ(module->Save_module_Data()->current_supply_gauge_ - gauge, c.gauge_gain);
    EXPECT_EQ(capacity - s.battery->Current_Capacity(), c.battery_cost);
    EXPECT_EQ(module->Save_module_Data()->current_durability_, durability - 1) << "every touch wears it";
    EXPECT_EQ(s.signal->state_ == Electric_State::Electric_State_Pause, c.holds_signal);
  }
}

TEST(ModuleTouchTest, BeforePlayAModuleGainsNothing) {
  // The plain base scene, because the ModuleScene constructor calls Play() and this test needs the
  // time before it.
  BoardTestScene s;
  s.engine->Frame();
  Module* cpu = s.ModuleIn("cpu");
  engine::GameObject* object = s.pool->Create(Phone_Object_Type::Object_Effect_Signal);
  cpu->OnTriggerEnter2D(*object->GetComponent<engine::Collider2D>());
  EXPECT_EQ(cpu->Save_module_Data()->current_supply_gauge_, 0);
}

TEST(ModulePayoutTest, AFullGaugePaysItsRewardAfterAShortWait) {
  ModuleScene s;
  Module* cpu = s.ModuleIn("cpu");
  const int gauge = cpu->init_module_info_->supply_gauge_;
  const int64_t reward = s.Reward(cpu);
  // With a reward of 0 the later gold checks would pass without any payout.
  ASSERT_GT(reward, 0);
  const int64_t gold = s.board->Current_Have_Gold();
  // One touch adds 1 to the gauge, so this many touches fill it exactly once: the gauge returns to
  // 0 and one payout waits.
  for (int i = 0; i < gauge; ++i) s.Touch(cpu);
  EXPECT_EQ(cpu->Save_module_Data()->current_supply_gauge_, 0) << "the gauge starts again";
  EXPECT_EQ(cpu->PendingPayouts(), 1);
  // The two runs bracket the wait: 0.25 s is still short of 0.3 s, and 0.25 + 0.1 = 0.35 s is past
  // it.
  s.Run(0.25);
  EXPECT_EQ(s.board->Current_Have_Gold(), gold) << "paid after 0.3 s";
  s.Run(0.1);
  EXPECT_EQ(s.board->Current_Have_Gold(), gold + reward);
  // A further second gives a repeated payout time to show itself.
  s.Run(1);
  EXPECT_EQ(cpu->PendingPayouts(), 0);
  EXPECT_EQ(s.board->Current_Have_Gold(), gold + reward) << "paid once";
}

// A purse at the top of what it can hold (a record edited in memory, the
// highest int64) takes a payout and stays at the cap: no overflow.
TEST(ModulePayoutTest, APayoutIntoAFullPurseStopsAtTheCap) {
  // One purse would overflow on the addition, the other has ample room in an int64. Both must end
  // at max_gold_.
  for (const int64_t purse : {kFullPurse, kCappedPurse}) {
    SCOPED_TRACE(purse);
    ModuleScene s;
    Module* cpu = s.ModuleIn("cpu");
    // Written straight into the save record, past the board's setter, so the payout code meets the
    // raw value.
    s.Game().gold_ = purse;
    for (int i = 0; i < cpu->init_module_info_->supply_gauge_; ++i) s.Touch(cpu);
    s.Run(0.5);
    EXPECT_EQ(s.board->Current_Have_Gold(), s.Common().max_gold_);
    // The running total is checked for its sign because a signed sum that wrapped round would show
    // up as negative.
    EXPECT_GE(s.Game().accumulate_gold_, 0);
  }
}

// Worked on a reward of 100: heating gives 100 × 2 = 200, a weak signal 100 / 4 = 25. A loan takes
// 100 / 10 = 10, leaving 90 and a debt of 1000 - 10 = 990. When only 3 are owed just 3 are taken,
// so 97 are paid and the loan ends.
TEST(ModulePayoutTest, HeatingDoublesWeakSignalsQuarterAndTheLoanTakesATenth) {
  struct Case {
    const char* name;
    bool heating, weak;
    int64_t loan;
    int64_t paid, loan_after;
  } cases[] = {
      {"normal", false, false, 0, 100, 0},
      {"heating", true, false, 0, 200, 0},
      {"weak", false, true, 0, 25, 0},
      {"loan above the tenth", false, false, 1'000, 90, 990},
      {"loan below the tenth", false, false, 3, 97, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleScene s;
    // The cpu pays 100 on every touch.
    auto row = std::make_shared<Module_Info>(**s.modules->module_map_.Find(1011));
    row->reward_gold_ = 100;
    // With a gauge of 1 a single touch fills it and queues the payout.
    row->supply_gauge_ = 1;
    *s.modules->module_map_.Find(1011) = row;
    Module* cpu = s.ModuleIn("cpu");
    // Called after the table row was replaced, so that the module works with the changed reward
    // and gauge.
    cpu->ActiveModule();
    if (c.heating) cpu->AddState(ModuleStateValue::Heating);
    if (c.weak) {
      // The discharge has to come before ActiveMove(): the signal is weak when it sets out on an
      // empty battery. The assertion below confirms this before the payout is judged.
      s.battery->OnDischarge();
      s.signal->ActiveMove();
      ASSERT_TRUE(s.signal->Weak_Signal());
    }
    if (c.loan > 0) {
      s.Game().loan_gold_ = c.loan;
      // A loan consists of the amount and this phone state together, so both are set. The state
      // must go as soon as the amount reaches 0.
      s.board->AddPhoneState(Phone_State::Phone_Loan_State);
    }
    const int64_t gold = s.board->Current_Have_Gold();
    s.Touch(cpu);
    s.Run(0.5);
    EXPECT_EQ(s.board->Current_Have_Gold() - gold, c.paid);
    EXPECT_EQ(s.Game().loan_gold_, c.loan_after);
    EXPECT_EQ(s.board->IsPhoneState(Phone_State::Phone_Loan_State), c.loan_after > 0);
  }
}

TEST(ModulePayoutTest, AWeakMarkHoldsUntilATouchAfterTheDischarge) {
  ModuleScene s;
  Module* cpu = s.ModuleIn("cpu");
  s.battery->OnDischarge();
  s.signal->ActiveMove();
  s.Touch(cpu);
  EXPECT_TRUE(cpu->IsState(ModuleStateValue::Demisemi_Reward));
  s.battery->OnChargeComplete();
  // Between the two touches only the battery changes; the signal is not sent out again. The mark
  // is therefore cleared by a touch on a charged battery, without a fresh signal.
  s.Touch(cpu);
  EXPECT_FALSE(cpu->IsState(ModuleStateValue::Demisemi_Reward));
}

TEST(ModuleIconTest, TheIconFollowsWhatThePlayerCanAfford) {
  ModuleScene s;
  Module* cpu = s.ModuleIn("cpu");
  Module* rom = s.ModuleIn("rom");
  const int64_t price = s.modules->GetNeedLevelUpGold(1011, 1);
  const int64_t rom_price = s.modules->GetNeedBuyGold(1031);
  // The setter refreshes the icons itself, so no frame is needed before they are read. One gold
  // below the price and the price itself test both sides of the limit.
  s.board->Current_Have_Gold(price - 1);
  EXPECT_FALSE(cpu->icon_levelup_->ActiveSelf());
  s.board->Current_Have_Gold(price);
  EXPECT_TRUE(cpu->icon_levelup_->ActiveSelf());
  EXPECT_TRUE(Nix::IsState(s.data->local_save_data_.help_view_, 1)) << "the level-up tip";
  // Compared through the two prices, so the check holds whichever of them the tables make higher.
  EXPECT_EQ(rom->icon_buy_->ActiveSelf(), price >= rom_price);
  s.board->Current_Have_Gold(rom_price);
  EXPECT_TRUE(rom->icon_buy_->ActiveSelf());

  cpu->AddState(ModuleStateValue::Delay);
  EXPECT_TRUE(cpu->icon_warning_->ActiveSelf());
  EXPECT_FALSE(cpu->icon_levelup_->ActiveSelf()) << "one icon at a time";
  // The test does not take Delay off first: the repair icon and its effect have to appear although
  // a breakdown was showing.
  cpu->AddState(ModuleStateValue::Repair);
  EXPECT_TRUE(cpu->icon_repaire_->ActiveSelf());
  EXPECT_TRUE(cpu->fx_repaire_->ActiveSelf());
}

TEST(ModuleIconTest, AtTheTopOfItsLineAModuleOffersNothing) {
  ModuleScene s;
  Module* cpu = s.ModuleIn("cpu");
  auto row = std::make_shared<Module_Info>(*cpu->init_module_info_);
  // A key of 0 stands for no successor. The row is a copy given to this module alone, so the
  // shared table keeps its value.
  row->change_module_key_ = 0;
  cpu->init_module_info_ = row;
  cpu->Save_module_Data()->current_level_ = row->lv_max_;
  // Set last, because changing the purse is what refreshes the icons. The sum is large so that a
  // missing icon is not a matter of price.
  s.board->Current_Have_Gold(1'000'000'000);
  for (auto* icon : {cpu->icon_levelup_.Get(), cpu->icon_upgrade_.Get(), cpu->icon_buy_.Get()})
    EXPECT_FALSE(icon->ActiveSelf()) << icon->Name();
}

TEST(ModulePurchaseTest, ALevelUpChargesThePriceAndRaisesTheReward) {
  ModuleScene s;
  Module* cpu = s.ModuleIn("cpu");
  s.board->Current_Have_Gold(10'000);
  const int64_t price = s.modules->GetNeedLevelUpGold(1011, 1);
  const int64_t reward = s.Reward(cpu);
  const int32_t tp = s.board->Current_Have_Tp();
  // A tap on a sound module whose next level is affordable buys that level at once.
  cpu->OnClickModule();
  EXPECT_EQ(cpu->Save_module_Data()->current_level_, 2);
  EXPECT_EQ(s.board->Current_Have_Gold(), 10'000 - price);
  EXPECT_GT(s.Reward(cpu), reward);
  EXPECT_EQ(s.board->Current_Have_Tp(), tp + cpu->init_module_info_->reward_levelup_tp_);
  EXPECT_EQ(cpu->level_->GetComponentInChildren<engine::Text>(true)->GetText(), "+2");
  // The cached cost must move on to the price from level 2, since the refusal below is measured
  // against it.
  EXPECT_EQ(cpu->need_levelup_cost_, s.modules->GetNeedLevelUpGold(1011, 2));

  s.board->Current_Have_Gold(cpu->need_levelup_cost_ - 1);
  const int64_t short_gold = s.board->Current_Have_Gold();
  cpu->OnClickLevelUpButton();
  EXPECT_EQ(cpu->Save_module_Data()->current_level_, 2) << "too little gold";
  EXPECT_EQ(s.board->Current_Have_Gold(), short_gold);
}

TEST(ModulePurchaseTest, BuyingFillsTheEmptySlotAndItEarnsFromThen) {
  ModuleScene s;
  Module* rom = s.ModuleIn("rom");
  const int64_t price = s.modules->GetNeedBuyGold(1031);
  // The 5 left over show that exactly the price is charged.
  s.board->Current_Have_Gold(price + 5);
  rom->OnClickModule();
  EXPECT_TRUE(rom->Save_module_Data()->active_module_slot_);
  EXPECT_TRUE(rom->IsNormal());
  EXPECT_EQ(rom->Save_module_Data()->current_level_, 1);
  EXPECT_EQ(s.board->Current_Have_Gold(), 5);
  // Compared with the full total and not a difference, so it also relies on the scene starting
  // without any Tp.
  EXPECT_EQ(s.board->Current_Have_Tp(), rom->init_module_info_->reward_change_tp_);
  EXPECT_EQ(rom->img_->GetColor().a, 1.f) << "the chip shows";
  s.Touch(rom);
  EXPECT_EQ(rom->Save_module_Data()->current_supply_gauge_, 1);
}

TEST(ModulePurchaseTest, AnUpgradeChangesTheModuleIntoItsSuccessor) {
  ModuleScene s;
  Module* cpu = s.ModuleIn("cpu");
  // An upgrade needs the module at its highest level and the gold to buy its successor. The price
  // is the successor's purchase price, not a level-up price.
  cpu->Save_module_Data()->current_level_ = cpu->init_module_info_->lv_max_;
  const int32_t next = cpu->init_module_info_->change_module_key_;
  const int64_t price = s.modules->GetNeedBuyGold(next);
  s.board->Current_Have_Gold(price);
  ASSERT_TRUE(cpu->IsModuleActiveUpgrade());
  cpu->OnClickModule();
  EXPECT_EQ(s.board->Current_Have_Gold(), 0);
  // The save data and the board's lookup change at once, while the drawn row follows during the
  // animation. Between the two, module_key_ in the save and in init_module_info_ differ.
  EXPECT_EQ(cpu->Save_module_Data()->module_key_, next);
  EXPECT_EQ(cpu->Save_module_Data()->current_level_, 1);
  Module* found = nullptr;
  EXPECT_TRUE(s.board->GetModuleComponent(next, found));
  EXPECT_EQ(found, cpu);
  EXPECT_FALSE(s.board->GetModuleComponent(1011, found));
  EXPECT_TRUE(cpu->IsState(ModuleStateValue::Upgrade));
  s.Run(2.2);
  EXPECT_EQ(cpu->init_module_info_->module_key_, next) << "redrawn as the successor";
  // Together with the run before, 3.4 s have passed, by which time the Upgrade state has ended and
  // the gauge bar is back.
  s.Run(1.2);
  EXPECT_FALSE(cpu->IsState(ModuleStateValue::Upgrade));
  EXPECT_TRUE(cpu->supply_gauge_bar_->gameObject().ActiveSelf());
}

TEST(ModulePictureTest, EveryModuleAndBatteryOfTheTablesHasItsPicture) {
  BoardTestScene s(1, false);
  for (const auto& [key, row] : s.modules->module_map_)
    EXPECT_TRUE(GameTextures::Load("Texture/Modules/" + row->texture_name_)) << row->texture_name_;
  for (const auto& [key, row] : s.boards->battery_map_)
    EXPECT_TRUE(GameTextures::Load("Texture/Modules/" + row->image_)) << row->image_;
  // A missing picture has to come back as false, otherwise the loops above would prove nothing.
  EXPECT_FALSE(GameTextures::Load("Texture/Modules/no_such_chip"));
}

}  // namespace
