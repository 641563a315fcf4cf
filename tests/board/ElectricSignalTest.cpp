// Electric signals: the route, its time, the look from the battery's state,
// holding and resuming, reuse from the pool.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "tests/board/BoardTestScene.h"

namespace {

// Distance from p to the nearest segment of the route.
float DistanceToRoute(const std::vector<engine::Vec3>& route, engine::Vec3 p) {
  // Starts far above any real distance, so a route with fewer than two points gives a huge result
  // and fails the caller's limit.
  float best = 1e9f;
  for (std::size_t i = 1; i < route.size(); ++i) {
    const engine::Vec2 a = route[i - 1].XY(), b = route[i].XY(), q = p.XY();
    const engine::Vec2 ab = b - a;
    const float len = ab.x * ab.x + ab.y * ab.y;
    // t is how far along the segment the foot of the perpendicular lies; a segment of no length
    // uses its start point, which avoids dividing by zero. Clamping keeps the foot on the segment:
    // for a = (0, 0), b = (10, 0) and q = (15, 3), t is 150 / 100 = 1.5, becomes 1, and the
    // distance is measured to b, about 5.83.
    float t = len > 0 ? ((q.x - a.x) * ab.x + (q.y - a.y) * ab.y) / len : 0;
    t = std::clamp(t, 0.f, 1.f);
    best = std::min(best, (q - (a + ab * t)).Length());
  }
  return best;
}

// A board whose battery sends nothing by itself: the test emits.
struct SignalScene : BoardTestScene {
  // The order matters: play starts the battery, taking its active state away stops it from
  // sending, and only then is the pool emptied, so that no signal from the start-up remains among
  // those the test emits.
  explicit SignalScene(int32_t key = 1) : BoardTestScene(key) {
    Play();
    battery->SubState(Battery_State::Battery_State_Active);
    engine->Frame();
    pool->DeleteAllObject();
  }
  // The pool's key counter tells whether anything was created. If it did not rise, the result is
  // null instead of an older signal that happens to be last in the list.
  AutoPathElectricFx* Emit() {
    const int32_t before = pool->key_;
    board->OuputElectirc(false);
    return pool->key_ > before ? Signals().back() : nullptr;
  }
  // Seconds until the signal goes back to the pool, at most `limit`.
  double Life(AutoPathElectricFx* signal, double limit) {
    // The key is copied because it names this one use of the object. The object itself outlives
    // its use and may be handed out again, so its pointer cannot show that the signal has ended.
    const int32_t key = signal->key_;
    const double began = engine->GameTime();
    while (pool->FindObject(key) && engine->GameTime() - began < limit) engine->Frame();
    return engine->GameTime() - began;
  }
  // The size may be a constant or a range. For a range the upper end is taken, so two readings
  // compare as long as the mode is the same.
  float StartSize(AutoPathElectricFx* signal) {
    auto* system = signal->gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
    const auto& size = system->Main().startSize;
    return size.mode == engine::MinMaxCurve::Mode::Constant ? size.constant : size.max;
  }
  // Counts as red only when the start colour is one plain colour and exactly pure red; a gradient
  // gives false whatever it contains.
  bool Red(AutoPathElectricFx* signal) {
    auto* system = signal->gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
    return system->Main().startColor.mode == engine::MinMaxGradient::Mode::Color &&
           system->Main().startColor.color == engine::Color{1, 0, 0, 1};
  }
};

TEST(ElectricSignalTest, EachGenerationsSignalRunsItsRouteInFiveSeconds) {
  for (int32_t generation = 1; generation <= 5; ++generation) {
    SCOPED_TRACE(generation);
    SignalScene s(generation);
    AutoPathElectricFx* signal = s.Emit();
    ASSERT_NE(signal, nullptr);
    const auto& route = s.Route(generation);
    EXPECT_EQ(signal->gameObject().transform().localPosition, route.front());
    EXPECT_EQ(signal->gameObject().Parent(), s.board->game_eletrics_.Get());
    // Kept for the loop, which looks the signal up again after each frame: once it has gone back
    // to the pool, its position no longer says anything about the route. The limit of 6 s ends the
    // loop if it never arrives.
    const int32_t key = signal->key_;
    float worst = 0;
    const double began = s.engine->GameTime();
    while (s.pool->FindObject(key) && s.engine->GameTime() - began < 6) {
      s.engine->Frame();
      if (s.pool->FindObject(key))
        worst = std::max(worst, DistanceToRoute(route, signal->gameObject().transform().localPosition));
    }
    EXPECT_LT(worst, 0.5f) << "every position lies on the route";
    // The time runs from emission, so the start delay is added to the five seconds of travel.
    EXPECT_NEAR(s.engine->GameTime() - began, 5.0 + AutoPathElectricFx::kStartDelay, 0.05);
    EXPECT_EQ(signal->state_, Electric_State::Electric_State_Disable);
    EXPECT_FALSE(signal->gameObject().ActiveSelf()) << "parked";
  }
}

TEST(ElectricSignalTest, TheBatterysTroubleShowsInTheLook) {
  struct Case {
    const char* name;
    bool discharged, heating;
    bool weak, red;
    double seconds;
  } cases[] = {
      {"normal", false, false, false, false, 5},
      {"discharged", true, false, true, true, 10},
      {"heating", false, true, false, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SignalScene s;
    // A signal of the untroubled battery supplies the full size to compare with. It is parked
    // before the trouble begins, so the next emission reuses it, and the checks also show that a
    // reused signal takes on the battery's present state instead of keeping its old look.
    AutoPathElectricFx* probe = s.Emit();
    s.engine->Frame();
    const float full = s.StartSize(probe);
    s.pool->DeleteAllObject();
    if (c.discharged) s.battery->OnDischarge();
    if (c.heating) s.battery->OnHeating();
    AutoPathElectricFx* signal = s.Emit();
    ASSERT_EQ(signal, probe) << "the parked one is reused";
    s.engine->Frame();
    EXPECT_EQ(signal->Weak_Signal(), c.weak);
    EXPECT_EQ(signal->Red_Signal(), c.red);
    EXPECT_EQ(s.Red(signal), c.red);
    // Only discharge makes a signal weak: it is half as large and takes ten seconds instead of
    // five. Heating colours it red but leaves size and time alone.
    EXPECT_FLOAT_EQ(s.StartSize(signal), c.weak ? full / 2 : full);
    EXPECT_NEAR(s.Life(signal, 12), c.seconds, 0.1);
  }
}

TEST(ElectricSignalTest, ADelayedModuleHoldsTheSignalFiveSecondsAndItGoesOnFromThere) {
  SignalScene s;
  AutoPathElectricFx* signal = s.Emit();
  s.Run(1);
  ASSERT_EQ(signal->state_, Electric_State::Electric_State_Active);
  signal->Pause(s.Common().module_error_delay_time);
  const engine::Vec3 held = signal->gameObject().transform().localPosition;
  s.Run(4.9);
  EXPECT_EQ(signal->state_, Electric_State::Electric_State_Pause);
  EXPECT_EQ(signal->gameObject().transform().localPosition, held) << "a held signal does not move";
  // Together with the 4.9 s before, this passes the end of the five-second hold by about 0.1 s. By
  // now 1 + 4.9 + 0.2 = 6.1 s have gone by, which is the amount added to the remaining life below
  // to reach ten seconds.
  s.Run(0.2);
  EXPECT_EQ(signal->state_, Electric_State::Electric_State_Active);
  // The signal has moved for only a moment since the hold ended, so a large distance would mean
  // that it had jumped along the route or begun again.
  EXPECT_LT((signal->gameObject().transform().localPosition - held).XY().Length(), 200.f) << "from where it stopped";
  // The route takes five seconds longer in all.
  EXPECT_NEAR(s.Life(signal, 12) + 6.1, 10.0, 0.1);
}

TEST(ElectricSignalTest, HoldingUntilResumedAndRestartingAMovingSignal) {
  SignalScene s;
  AutoPathElectricFx* signal = s.Emit();
  s.Run(1);
  signal->ReStart();
  EXPECT_EQ(signal->state_, Electric_State::Electric_State_Active) << "restarting a moving signal does nothing";
  // A negative time sets no end to the hold; twenty seconds are far more than the whole route
  // needs.
  signal->Pause(-1);
  s.Run(20);
  EXPECT_EQ(signal->state_, Electric_State::Electric_State_Pause) << "held until resumed";
  // Had this second hold replaced the first, its single second would have run out during the two
  // seconds that follow and the signal would be moving again.
  signal->Pause(1);
  s.Run(2);
  EXPECT_EQ(signal->state_, Electric_State::Electric_State_Pause) << "a second hold of a held signal is ignored";
  signal->ReStart();
  EXPECT_EQ(signal->state_, Electric_State::Electric_State_Active);
}

TEST(ElectricSignalTest, AReusedSignalStartsAgainOnTheCurrentRoute) {
  SignalScene s;
  AutoPathElectricFx* signal = s.Emit();
  s.Run(2);
  s.pool->DeleteAllObject();
  EXPECT_EQ(signal->state_, Electric_State::Electric_State_Disable);
  AutoPathElectricFx* again = s.Emit();
  ASSERT_EQ(again, signal);
  // The position is checked before any frame has run, so emitting itself must put the signal at
  // the start of the route. The active state is expected only after the first frame.
  EXPECT_EQ(again->gameObject().transform().localPosition, s.Route(1).front());
  s.engine->Frame();
  EXPECT_EQ(again->state_, Electric_State::Electric_State_Active);
}

TEST(ElectricSignalTest, AGenerationWithoutARouteStandsStill) {
  SignalScene s;
  AutoPathElectricFx* signal = s.Emit();
  s.pool->DeleteAllObject();
  signal = s.Emit();
  // Changed after emission but before the first frame, early enough for the route to be looked up
  // with this number. The position is set to a point of its own, so that any movement would show.
  signal->generation_ = 9;
  signal->gameObject().transform().localPosition = {1, 2, 0};
  // Seven seconds are longer than a normal run, so a signal that wrongly counted as finished would
  // be gone from the pool by the end.
  s.Run(7);
  EXPECT_TRUE(engine::Log::Contains("null waypoints -> generation : 9"));
  EXPECT_EQ(signal->gameObject().transform().localPosition, (engine::Vec3{1, 2, 0}));
  EXPECT_TRUE(s.pool->FindObject(signal->key_)) << "no completion";
}

TEST(ElectricSignalTest, SignalsTouchTheModulesOnTheirWay) {
  for (int32_t generation = 1; generation <= 5; ++generation) {
    SCOPED_TRACE(generation);
    SignalScene s(generation);
    s.Emit();
    // Longer than one run, so the single signal has passed the whole route. Each touch costs one
    // point of durability: a module that was missed would still have its full value, and one
    // touched twice would be two below it.
    s.Run(5.5);
    for (auto& [key, ref] : s.board->active_module_data_map_) {
      Module* module = ref.Get();
      EXPECT_EQ(module->Save_module_Data()->current_durability_, module->init_module_info_->durability_ - 1)
          << key << " touched once";
    }
  }
}

// Counts the trigger entries its object hears, by the other side's tag.
class EntryCounter : public engine::Component {
 public:
  std::map<std::string, int> by_tag;
  void OnTriggerEnter2D(engine::Collider2D& other) override { ++by_tag[other.gameObject().Tag()]; }
};

TEST(ElectricSignalTest, SignalsPiledUpAtADelayedModuleStillTouchEveryModuleOnceAndNeverEachOther) {
  SignalScene s;
  std::vector<EntryCounter*> modules;
  for (auto& [key, ref] : s.board->active_module_data_map_)
    modules.push_back(ref.Get()->gameObject().AddComponent<EntryCounter>());
  // This module stops arriving signals for a while, which makes those emitted in quick succession
  // gather at the same spot.
  s.ModuleIn("cpu")->SetBreakdownType(BreakdownType::Module_Delay);
  // Closer together than the hold: they wait at the module one on top of the other.
  constexpr int kSignals = 8;
  std::vector<EntryCounter*> signals;
  for (int i = 0; i < kSignals; ++i) {
    // The eight emissions take 0.8 s in all, less than one run, so none of the objects is reused
    // meanwhile and each counter belongs to one signal.
    signals.push_back(s.Emit()->gameObject().AddComponent<EntryCounter>());
    s.Run(0.1);
  }
  s.Run(3);
  int held = 0;
  for (AutoPathElectricFx* signal : s.Signals()) held += signal->state_ == Electric_State::Electric_State_Pause;
  ASSERT_EQ(held, kSignals) << "all waiting at the delayed module together";
  // Time enough for the rest of the hold and the rest of the route, so all signals are back in the
  // pool. Their counters can still be read, because the pool parks objects and does not destroy
  // them.
  s.Run(15);
  ASSERT_TRUE(s.Signals().empty());
  // The whole map is compared, not just one entry, so a touch by anything with another tag fails
  // too. Each module must have heard each of the eight signals once.
  for (EntryCounter* module : modules)
    EXPECT_EQ(module->by_tag, (std::map<std::string, int>{{"Electric", kSignals}})) << module->gameObject().Name();
  // An entry under "Electric" would mean that signals touched one another while piled up, and
  // would make this comparison fail.
  for (EntryCounter* signal : signals)
    EXPECT_EQ(signal->by_tag, (std::map<std::string, int>{{"Modules", static_cast<int>(modules.size())}}));
}

}  // namespace
