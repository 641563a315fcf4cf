// Breakdowns on the real board: which parts the event manager may break, what
// each kind does to its part (state, effects, income), and that every one
// repairs itself after its automatic time, paying nothing and undoing the
// chances it raised.
#include <gtest/gtest.h>

#include <set>

#include "board/Phone_Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "flow/Game_Manager.h"
#include "tests/board/BoardTestScene.h"
#include "ui/ButtonLongPress.h"

namespace {

// The board in play with no breakdown check of its own (the test breaks what
// it wants), no signals of the battery, and a signal the test touches modules with.
struct BreakdownScene : BoardTestScene {
  // The one signal on the board. Its collider stands for a passing signal whenever a test touches
  // a module.
  AutoPathElectricFx* signal = nullptr;
  engine::Collider2D* trigger = nullptr;

  // The order matters. The timed checks go off before Play, since play is what starts their 30 s
  // wait. The battery then loses its Active state and a frame passes before the pool is emptied,
  // so that no battery signal is left or follows. The test's own signal is made last, as
  // DeleteAllObject would take it too.
  explicit BreakdownScene(int32_t board_key = 1) : BoardTestScene(board_key) {
    events->timed_events_ = false;
    Play();
    battery->SubState(Battery_State::Battery_State_Active);
    engine->Frame();
    pool->DeleteAllObject();
    engine::GameObject* object = pool->Create(Phone_Object_Type::Object_Effect_Signal);
    signal = object->GetComponent<AutoPathElectricFx>();
    trigger = object->GetComponent<engine::Collider2D>();
    object->SetParent(board->game_eletrics_.Get());
    // Far off the board, so that the signal meets no module by itself and the touches counted are
    // those a test makes.
    object->transform().localPosition = {5000, 5000, 0};
    signal->ActiveMove();
  }
  // Calls the module's trigger handler directly, without physics, so one call is exactly one touch
  // wherever the signal is.
  void Touch(Module* module) { module->OnTriggerEnter2D(*trigger); }
  // What running breakdowns have added to the chance of this kind. The fixed chance is kept apart
  // in event_fixed_map_, so 0 means nothing is raised.
  int32_t Extra(BreakdownType type) { return events->event_add_map_[type]; }
  // The pooled effects under an object, by kind.
  std::multiset<Phone_Object_Type> EffectsUnder(engine::GameObject& object) {
    // A multiset, so that the same effect shown twice is noticed while the order in the pool does
    // not matter. Only direct children count: an effect hung deeper under the object is not found.
    std::multiset<Phone_Object_Type> kinds;
    for (auto& [key, ref] : pool->object_map_)
      if (Phone_Object* o = ref.Get(); o && o->gameObject().Parent() == &object) kinds.insert(o->type_);
    return kinds;
  }
};

// Breaks the cpu directly through SetBreakdownType, then lets the clock run over the automatic
// repair time. No event manager call is made, so no chances change here; the tests further down
// cover those.
TEST(ModuleBreakdownTest, EachKindMarksTheModuleShowsItsEffectsAndRepairsItselfUnpaid) {
  using T = Phone_Object_Type;
  struct Case {
    BreakdownType type;
    ModuleStateValue bit;
    std::multiset<Phone_Object_Type> effects;
    // Seconds from the breakdown to the automatic repair, which AutoRepairIn must report right
    // after the module breaks.
    double auto_seconds;
    bool blinks;
  } cases[] = {
      {BreakdownType::Module_Failure, ModuleStateValue::BreakDown, {T::Object_Effect_Charge_S}, 180, true},
      {BreakdownType::Module_Heating,
       ModuleStateValue::Heating,
       {T::Object_Effect_Smoke, T::Object_Effect_Sparks},
       600,
       false},
      {BreakdownType::Module_Delay, ModuleStateValue::Delay, {T::Object_Effect_Loading}, 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(BreakdownTypeName(c.type));
    BreakdownScene s;
    Module* cpu = s.ModuleIn("cpu");
    // Gold and experience are noted before the breakdown. The battery sends no signals in this
    // scene, so the long wait brings no income that could hide a payment.
    const int64_t gold = s.board->Current_Have_Gold();
    const int32_t exp = s.board->Current_Exp();
    cpu->SetBreakdownType(c.type);
    EXPECT_TRUE(cpu->IsState(c.bit));
    EXPECT_FALSE(cpu->IsNormal());
    EXPECT_EQ(cpu->GetCurrentBreakdownType(), c.type);
    EXPECT_TRUE(cpu->icon_warning_->ActiveSelf()) << "the warning icon shows";
    EXPECT_EQ(s.EffectsUnder(cpu->gameObject()), c.effects);
    EXPECT_EQ(cpu->active_effects[c.type].size(), c.effects.size());
    EXPECT_EQ(cpu->IsBlinking(), c.blinks);
    EXPECT_DOUBLE_EQ(cpu->AutoRepairIn(), c.auto_seconds);

    // The two runs close in on the moment of repair from both sides: for a failure, 179.8 s is
    // still broken and 180.2 s is repaired.
    s.Run(c.auto_seconds - 0.2);
    EXPECT_TRUE(cpu->IsState(c.bit)) << "still broken just before its time";
    s.Run(0.4);
    EXPECT_TRUE(cpu->IsNormal()) << "repaired itself";
    EXPECT_TRUE(s.EffectsUnder(cpu->gameObject()).empty()) << "its effects went back to the pool";
    EXPECT_FALSE(cpu->IsBlinking());
    // Plain white again: a blink cut off by the repair must not leave its colour on the picture.
    EXPECT_EQ(cpu->img_->GetColor(), (engine::Color{1, 1, 1, 1}));
    EXPECT_FALSE(cpu->icon_warning_->ActiveSelf());
    // -1 is the answer when no automatic repair is pending, so 0 cannot be read as "none".
    EXPECT_EQ(cpu->AutoRepairIn(), -1);
    EXPECT_EQ(s.board->Current_Have_Gold(), gold) << "an automatic repair pays no gold";
    // The automatic repair costs nothing but still earns 2 experience and counts as a repair.
    EXPECT_EQ(s.board->Current_Exp(), exp + 2);
    EXPECT_EQ(s.Game().active_repair_count_, 1);
  }
}

TEST(ModuleBreakdownTest, HeatingSmokesFromACornerOfThePicture) {
  // Gathers the corners seen over 24 fixed seeds. If the four are equally likely, one stays unseen
  // in about 4 × 0.75^24, or 0.4%, of such series; as the seeds are fixed, the result is the same
  // on each run.
  std::set<std::pair<float, float>> corners;
  for (int i = 0; i < 24; ++i) {
    BreakdownScene s;
    // Seeded before the breakdown, because the corner is drawn when the heating effects are made.
    s.engine->GetRandom().Seed(100 + i);
    Module* cpu = s.ModuleIn("cpu");
    cpu->SetBreakdownType(BreakdownType::Module_Heating);
    const engine::Rect r = cpu->img_->gameObject().GetComponent<engine::RectTransform>()->LocalRect();
    for (auto& [key, ref] : s.pool->object_map_)
      if (Phone_Object* o = ref.Get(); o && o->type_ == Phone_Object_Type::Object_Effect_Smoke) {
        // Compared without tolerance: the effect's local position has to be the very edge values
        // of the picture's rectangle.
        const engine::Vec3 at = o->gameObject().transform().localPosition;
        EXPECT_TRUE(at.x == r.x || at.x == r.XMax()) << at.x;
        EXPECT_TRUE(at.y == r.y || at.y == r.YMax()) << at.y;
        EXPECT_EQ(at.z, 0);
        corners.insert({at.x, at.y});
      }
  }
  // This also catches a run of the loop that found no smoke at all, where the position checks
  // above would pass unexecuted.
  EXPECT_EQ(corners.size(), 4u) << "every corner comes up";
}

TEST(ModuleBreakdownTest, BrokenModulesHamperTheirIncomeEachInItsWay) {
  // A failed module pays nothing; a heating one pays double at 5 battery a
  // touch; a delayed one holds the signal for 5 s and pays nothing.
  struct Case {
    BreakdownType type;
    // A full gauge pays once. With 2 here, a heating cpu must bring twice the gold that
    // GetRewardGold names for level 1.
    int64_t pays;  // per full gauge, in units of the normal payout
    int battery_per_touch;
    bool holds;
  } cases[] = {
      {BreakdownType::None_Type, 1, 0, false},
      {BreakdownType::Module_Failure, 0, 0, false},
      {BreakdownType::Module_Heating, 2, 5, false},
      {BreakdownType::Module_Delay, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(BreakdownTypeName(c.type));
    BreakdownScene s;
    Module* cpu = s.ModuleIn("cpu");
    int64_t lost = 0;
    // The unit for the expected gold, asked for before the module breaks so that the breakdown
    // cannot affect it.
    const int64_t normal = s.modules->GetRewardGold(1011, 1, lost);
    cpu->SetBreakdownType(c.type);
    const int64_t gold = s.board->Current_Have_Gold();
    const int32_t capacity = s.battery->Current_Capacity();
    // As many touches as the gauge holds, which makes exactly one payout. For the delayed module
    // each touch takes 5.1 s, and the module repairs itself after 300 s, so the gauge must stay
    // well under 58 touches for this row to test a broken module throughout.
    for (int i = 0; i < cpu->init_module_info_->supply_gauge_; ++i) {
      s.Touch(cpu);
      EXPECT_EQ(s.signal->state_ == Electric_State::Electric_State_Pause, c.holds);
      if (c.holds) {
        // 4.9 s is still held and 5.1 s is released. The signal has to be active again before the
        // next touch, or the next pause would prove nothing.
        s.Run(4.9);
        EXPECT_EQ(s.signal->state_, Electric_State::Electric_State_Pause) << "held for 5 s";
        s.Run(0.2);
        EXPECT_EQ(s.signal->state_, Electric_State::Electric_State_Active);
      }
    }
    // Leaves time for the payout to reach the board's gold before it is compared.
    s.Run(1);
    EXPECT_EQ(s.board->Current_Have_Gold() - gold, c.pays * normal);
    // Counted over the whole gauge: a heating module with a gauge of 4 would take 4 × 5 = 20
    // battery, the other kinds nothing.
    EXPECT_EQ(capacity - s.battery->Current_Capacity(), c.battery_per_touch * cpu->init_module_info_->supply_gauge_);
  }
}

// Each of the 20 seeds gets a fresh board and one heating event. The modules that broke are
// collected over all runs, so the final comparison shows both that each allowed module can be
// drawn and that no other is.
TEST(ModuleBreakdownTest, OnlyNormalBoughtModulesBreakAndEachBreaksByItself) {
  struct Case {
    const char* name;
    bool cpu_normal, ram_normal;
    std::set<std::string> may_break;
  } cases[] = {
      {"both normal", true, true, {"cpu", "ram"}},
      {"cpu already broken", false, true, {"ram"}},
      {"none normal", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<std::string> broke;
    for (int run = 0; run < 20; ++run) {
      BreakdownScene s;
      s.engine->GetRandom().Seed(run + 1);
      Module* cpu = s.ModuleIn("cpu");
      Module* ram = s.ModuleIn("ram");
      // Broken beforehand with kinds other than heating, so that the Heating bit below can only
      // come from the event.
      if (!c.cpu_normal) cpu->SetBreakdownType(BreakdownType::Module_Failure);
      if (!c.ram_normal) ram->SetBreakdownType(BreakdownType::Module_Delay);
      // Read after the preparation and before the event, so that the difference is what this one
      // event added.
      const int32_t extra = s.Extra(BreakdownType::Battery_Heating);
      s.events->OnModuleErrorEvent(BreakdownType::Module_Heating);
      int heating = 0;
      for (auto [slot, module] : {std::pair{"cpu", cpu}, std::pair{"ram", ram}})
        if (module->IsState(ModuleStateValue::Heating)) {
          broke.insert(slot);
          ++heating;
        }
      // Zero is allowed, because with no normal module the event finds nothing to break. The next
      // check ties the chance to that: 1000 more for a broken module, nothing for an event that
      // broke none.
      EXPECT_LE(heating, 1) << "one module per breakdown";
      EXPECT_EQ(s.Extra(BreakdownType::Battery_Heating) - extra, heating * 1000);
      // The slot for sale (the rom) never breaks.
      EXPECT_TRUE(s.ModuleIn("rom")->current_state_ == static_cast<int32_t>(ModuleStateValue::Active));
    }
    EXPECT_EQ(broke, c.may_break);
  }
}

// SetBreakdownType leaves the chances alone, so the test raises them by hand as the event would.
// Two heating modules add 2 × 1000, and each repair takes back only its own 1000: the addition is
// a sum, not a switch.
TEST(ModuleBreakdownTest, RepairingAHeatingModuleTakesBackItsBatteryChance) {
  BreakdownScene s;
  s.ModuleIn("cpu")->SetBreakdownType(BreakdownType::Module_Heating);
  s.events->UpdateAddErrorChance(BreakdownType::Module_Heating, true);
  s.ModuleIn("ram")->SetBreakdownType(BreakdownType::Module_Heating);
  s.events->UpdateAddErrorChance(BreakdownType::Module_Heating, true);
  EXPECT_EQ(s.Extra(BreakdownType::Battery_Heating), 2000);
  s.ModuleIn("cpu")->AutoRepair();
  EXPECT_EQ(s.Extra(BreakdownType::Battery_Heating), 1000);
  s.ModuleIn("ram")->AutoRepair();
  EXPECT_EQ(s.Extra(BreakdownType::Battery_Heating), 0);
}

TEST(BoardBreakdownTest, FloodingAndABrokenScreenCoverTheBoardUntilTheyRepairThemselves) {
  struct Case {
    BreakdownType type;
    Phone_State bit;
    Phone_Object_Type effect;
    double auto_seconds;
    bool stops_taps;
  } cases[] = {
      {BreakdownType::Board_Flooding, Phone_State::Phone_Flooding_State, Phone_Object_Type::Object_Effect_Water, 600,
       false},
      {BreakdownType::Board_Screen_Breakage, Phone_State::Phone_Screen_Breakage_State,
       Phone_Object_Type::Object_Effect_Broken, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(BreakdownTypeName(c.type));
    BreakdownScene s;
    // A copy of the fixed chances, used for the expected extras: under flooding a kind with a
    // fixed chance of 50 gets 50 more, while flooding's own chance gets nothing. A broken screen
    // adds nothing to any kind.
    const auto base = s.events->event_fixed_map_;
    const int64_t gold = s.board->Current_Have_Gold();
    // Goes through the event manager, which both breaks the board and raises the chances.
    s.events->OnBoardErrorEvent(c.type);
    EXPECT_TRUE(s.board->IsPhoneState(c.bit));
    EXPECT_TRUE(s.board->IsBreakdown());
    EXPECT_EQ(s.EffectsUnder(s.board->gameObject()), std::multiset<Phone_Object_Type>{c.effect});
    EXPECT_TRUE(s.hud->button_breakdown_->ActiveSelf()) << "the HUD offers the repair";
    EXPECT_DOUBLE_EQ(s.board->AutoRepairIn(), c.auto_seconds);
    // The modules and the battery can be used only while the screen is whole
    // (they still take the taps, to refuse them).
    engine::GameObject* picture = &s.ModuleIn("cpu")->img_->gameObject();
    // Both objects are kept for the checks after the repair, which must give the same module and
    // battery back to the player without rebuilding them.
    engine::GameObject* press = &s.battery->boosterbtn_->gameObject();
    EXPECT_EQ(engine::CanvasGroup::AllowsInteraction(*picture), !c.stops_taps);
    EXPECT_EQ(engine::CanvasGroup::AllowsInteraction(*press), !c.stops_taps);
    EXPECT_TRUE(engine::CanvasGroup::AllowsRaycasts(*picture));
    // Flooding doubles every other chance while it lasts.
    for (auto [type, chance] : base)
      EXPECT_EQ(s.Extra(type), c.type == BreakdownType::Board_Flooding && type != c.type ? chance : 0);

    // A second board breakdown is refused and changes no chance.
    const auto extras = s.events->event_add_map_;
    // The opposite kind, so that an event wrongly let through would show in the board's breakdown
    // type as well as in the chances.
    s.events->OnBoardErrorEvent(c.type == BreakdownType::Board_Flooding ? BreakdownType::Board_Screen_Breakage
                                                                        : BreakdownType::Board_Flooding);
    EXPECT_EQ(s.board->CurrentBreakdownType(), c.type);
    EXPECT_EQ(s.events->event_add_map_, extras);

    s.Run(c.auto_seconds + 0.2);
    EXPECT_FALSE(s.board->IsBreakdown());
    EXPECT_TRUE(s.EffectsUnder(s.board->gameObject()).empty());
    EXPECT_FALSE(s.hud->button_breakdown_->ActiveSelf());
    EXPECT_TRUE(engine::CanvasGroup::AllowsInteraction(*picture));
    EXPECT_TRUE(engine::CanvasGroup::AllowsInteraction(*press));
    for (auto [type, chance] : base) EXPECT_EQ(s.Extra(type), 0) << "every chance as it was";
    EXPECT_EQ(s.board->Current_Have_Gold(), gold);
    EXPECT_EQ(s.Game().active_repair_count_, 1);
    // A key of 0 means that the board holds no effect of that kind, so a later repair cannot reach
    // for one already returned to the pool.
    EXPECT_EQ(s.board->water_effect_key_, 0);
    EXPECT_EQ(s.board->broken_effect_key_, 0);
  }
}

TEST(BoardBreakdownTest, ClearingTheBoardForAReloadUndoesItsBreakdown) {
  BreakdownScene s;
  s.events->OnBoardErrorEvent(BreakdownType::Board_Flooding);
  // Without a raised chance to begin with, the zeros after ClearBoard would prove nothing.
  ASSERT_GT(s.Extra(BreakdownType::Module_Failure), 0);
  s.board->ClearBoard();
  EXPECT_FALSE(s.board->IsBreakdown());
  for (auto [type, extra] : s.events->event_add_map_) EXPECT_EQ(extra, 0) << BreakdownTypeName(type);
  EXPECT_EQ(s.board->AutoRepairIn(), -1);
}

TEST(BoardBreakdownTest, ClearingTheBoardUndoesTheChancesOfEveryBreakdownItTakesAway) {
  // Broken modules go with the board (reload or upgrade) and are rebuilt
  // whole: what their breakdowns added goes too. A reload also takes the
  // battery's and the board's breakdowns; an upgrade keeps those, and their
  // chances, until they are repaired.
  struct Case {
    const char* name;
    bool reload;  // else an upgrade
    std::vector<BreakdownType> modules, others;
  } cases[] = {
      {"reload, two heating modules", true, {BreakdownType::Module_Heating, BreakdownType::Module_Heating}, {}},
      {"reload, every kind",
       true,
       {BreakdownType::Module_Heating, BreakdownType::Module_Delay},
       {BreakdownType::Battery_Heating, BreakdownType::Board_Flooding}},
      {"upgrade, two heating modules", false, {BreakdownType::Module_Heating, BreakdownType::Module_Heating}, {}},
      {"upgrade, a heating module and a hot battery",
       false,
       {BreakdownType::Module_Heating},
       {BreakdownType::Battery_Heating}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BreakdownScene s;
    // Everything that is not flooding goes to the battery's event, so a row with a broken screen
    // would need a branch of its own.
    for (BreakdownType type : c.others)
      if (type == BreakdownType::Board_Flooding)
        s.events->OnBoardErrorEvent(type);
      else
        s.events->OnBatteryErrorEvent(type);
    // Taken between the two groups: it holds what the battery and the board added, which is
    // exactly what must remain after an upgrade.
    const auto before_modules = s.events->event_add_map_;
    // The new board has two bought modules, cpu and ram, so a row can list two module breakdowns
    // at most; a third would find nothing normal to break.
    for (BreakdownType type : c.modules) s.events->OnModuleErrorEvent(type);  // each breaks a normal module
    // Holds for each row because each has a heating module. A row without one would stop here.
    ASSERT_GT(s.Extra(BreakdownType::Battery_Heating), before_modules.at(BreakdownType::Battery_Heating));
    if (c.reload) {
      s.board->ClearBoard();
      for (auto [type, extra] : s.events->event_add_map_) EXPECT_EQ(extra, 0) << BreakdownTypeName(type);
    } else {
      // In the last row the heating module added 1000 to Battery_Heating and the hot battery 200
      // to Module_Delay. The reset takes back the 1000 and leaves the 200, which go only when the
      // battery is repaired.
      s.board->ResetBoard();
      EXPECT_EQ(s.events->event_add_map_, before_modules) << "the battery's breakdown still runs";
      s.battery->AutoRepair();
      for (auto [type, extra] : s.events->event_add_map_) EXPECT_EQ(extra, 0) << BreakdownTypeName(type);
    }
  }
}

TEST(BatteryBreakdownTest, TheBatteryTakesOneBreakdownAtATimeAndRepairsItself) {
  struct Case {
    BreakdownType type;
    Battery_State bit;
    double auto_seconds;
    // What the battery's breakdown adds to the chance of a module delay: 200 when it heats,
    // nothing for the other two kinds.
    int32_t delay_extra;
  } cases[] = {
      {BreakdownType::Battery_Heating, Battery_State::Battery_State_Heating, 300, 200},
      {BreakdownType::Battery_Discharge, Battery_State::Battery_State_Drop_capacity, 600, 0},
      {BreakdownType::Battery_Delay, Battery_State::Battery_State_Delay, 180, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(BreakdownTypeName(c.type));
    BreakdownScene s;
    s.events->OnBatteryErrorEvent(c.type);
    EXPECT_TRUE(s.battery->IsState(c.bit));
    EXPECT_EQ(s.battery->CurrentBreakdownType(), c.type);
    EXPECT_DOUBLE_EQ(s.battery->AutoRepairIn(), c.auto_seconds);
    EXPECT_EQ(s.Extra(BreakdownType::Module_Delay), c.delay_extra);
    // Any other battery breakdown is refused while this one lasts.
    for (BreakdownType other :
         {BreakdownType::Battery_Heating, BreakdownType::Battery_Discharge, BreakdownType::Battery_Delay}) {
      // The loop includes the running kind itself. A second heating that was counted would raise
      // the extra from 200 to 400.
      s.events->OnBatteryErrorEvent(other);
      EXPECT_EQ(s.battery->CurrentBreakdownType(), c.type);
      EXPECT_EQ(s.Extra(BreakdownType::Module_Delay), c.delay_extra);
    }
    s.Run(c.auto_seconds + 0.2);
    EXPECT_FALSE(s.battery->IsBreakdownState());
    EXPECT_EQ(s.Extra(BreakdownType::Module_Delay), 0);
    // One repair for one breakdown: the refused ones leave nothing behind to be repaired.
    EXPECT_EQ(s.Game().active_repair_count_, 1);
  }
  // Nor does a battery under repair take one.
  BreakdownScene s;
  // The repair state alone is enough to refuse a breakdown, though the battery has none at this
  // point.
  s.battery->AddState(Battery_State::Battery_State_Repair);
  s.events->OnBatteryErrorEvent(BreakdownType::Battery_Heating);
  EXPECT_FALSE(s.battery->IsBreakdownState());
}

// A player who has had a breakdown before (the first minute's calm is the next test's).
void HadABreakdown(BoardTestScene& s) {
  // Only this bit is added; other help already seen stays marked. Call it before time runs, since
  // the scene starts from an empty store and would count as a first game.
  s.data->local_save_data_.help_view_ |= static_cast<int32_t>(HelpViewType::breakdown);
}

TEST(BreakdownCheckTest, ChecksComeEvery30SecondsAndBreakOnlyInPlay) {
  // The plain board scene, because BreakdownScene switches off the timed checks that are tested
  // here.
  BoardTestScene s;
  HadABreakdown(s);
  s.Play();
  // Only flooding, and always.
  for (auto& [type, chance] : s.events->event_fixed_map_) chance = type == BreakdownType::Board_Flooding ? 10'000 : 0;
  s.Run(29.9);
  EXPECT_EQ(s.events->check_count_, 0);
  EXPECT_FALSE(s.board->IsBreakdown());
  s.Run(0.2);
  EXPECT_EQ(s.events->check_count_, 1);
  EXPECT_TRUE(s.board->IsPhoneState(Phone_State::Phone_Flooding_State)) << "at the first check";
  // The breakdown is dated by the check that caused it, not by a later frame.
  EXPECT_NEAR(s.board->BreakdownSince(), s.events->last_check_time_, 1e-9);
  // Makes the board whole again, since a board that is already broken refuses the next breakdown.
  s.board->ClearRepair();
  // Starting again restarts the wait; there is still one check routine.
  s.Run(10);
  // Called at about 40 s. The old wait would have checked at 60 s, but the count is still 1 at 70
  // s and becomes 2 just after, so the restart replaced the old routine instead of adding a
  // second.
  s.events->StartCheckEvent();
  s.Run(29.9);
  EXPECT_EQ(s.events->check_count_, 1);
  s.Run(0.2);
  EXPECT_EQ(s.events->check_count_, 2);
  s.board->ClearRepair();
  // Out of play the check rolls and breaks nothing.
  s.state->Set(Game_State::InGame_Loading);
  // Flooding is still certain and the board is whole, so only the loading state can be what keeps
  // it from breaking.
  s.Run(30);
  EXPECT_EQ(s.events->check_count_, 3);
  EXPECT_FALSE(s.board->IsBreakdown());
}

// The first game: nothing breaks in its first minute, though the checks
// roll as always (the same seed plays the same game); the first check after it may.
TEST(BreakdownCheckTest, NothingBreaksInTheFirstMinuteOfTheFirstGame) {
  // HadABreakdown is left out on purpose: without its bit this counts as the first game.
  BoardTestScene s;
  s.Play();
  for (auto& [type, chance] : s.events->event_fixed_map_) chance = type == BreakdownType::Board_Flooding ? 10'000 : 0;
  // Stops just short of the calm's end with one check done, then crosses it and finds the second.
  // This works only while the constant falls on the check at 60 s; another length needs other
  // counts.
  s.Run(Event_Manager::kFirstBreakdownCalmSeconds - 0.1);
  EXPECT_EQ(s.events->check_count_, 1);
  EXPECT_FALSE(s.board->IsBreakdown()) << "the check at 30 s";
  s.Run(0.2);
  EXPECT_EQ(s.events->check_count_, 2);
  EXPECT_TRUE(s.board->IsPhoneState(Phone_State::Phone_Flooding_State)) << "at the check after the first minute";
}

TEST(BreakdownCheckTest, AppleyBreakDownRunsThatManyChecksAtOnce) {
  BoardTestScene s;
  s.Play();
  // With no chance for any kind, the five checks can be counted without one of them breaking
  // something.
  for (auto& [type, chance] : s.events->event_fixed_map_) chance = 0;
  Game_Manager::Instance()->AppleyBreakDown(5);
  EXPECT_EQ(s.events->check_count_, 5);
  EXPECT_FALSE(s.board->IsBreakdown());
  s.events->event_fixed_map_[BreakdownType::Board_Flooding] = 10'000;
  // Flooding is certain by now, so a single check run for 0 would show in the count and on the
  // board.
  Game_Manager::Instance()->AppleyBreakDown(0);
  EXPECT_EQ(s.events->check_count_, 5);
  // No time has passed since Play in a first game, yet the board breaks: the first minute's calm
  // does not hold back checks asked for this way.
  Game_Manager::Instance()->AppleyBreakDown(1);
  EXPECT_EQ(s.events->check_count_, 6);
  EXPECT_TRUE(s.board->IsPhoneState(Phone_State::Phone_Flooding_State));
}

}  // namespace
