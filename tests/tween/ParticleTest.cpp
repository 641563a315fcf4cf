/*
 * Runs particle systems and trails in a real engine, moves game time on by whole frames and checks
 * how many particles or points are alive and what is drawn. The expected counts follow from rate
 * times lifetime, from the burst times and from the length of a cycle. The later tests play two
 * systems with the same settings side by side, one simulated all along and one culled while
 * undrawn, and ask for the same result from both. Asking for a count or drawing is what makes the
 * culled one catch up, so the place of those calls in a test matters. The quality level is set
 * through static calls and isn't part of the fixture, so the test that changes it sets a level
 * again at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Quality.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/DrawList.h"

using namespace engine;

namespace {

class ParticleTest : public ::testing::Test {
 protected:
  // Must stay above `scene`, which is initialised from it.
  Engine engine;
  Scene& scene = engine.GetScene();
  // Builds the system on an inactive object and activates it last, so the settings are in place
  // before play-on-awake can start it. At 30 a second and a life of 1 s, the steady count is 30 x
  // 1 = 30. With `playOnAwake` false nothing is emitted until the test calls Play or Emit.
  ParticleSystem* Make(bool playOnAwake = true) {
    GameObject* o = scene.CreateObject("fx");
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->Main().playOnAwake = playOnAwake;
    ps->Main().startLifetime = 1;
    ps->Emission().rateOverTime = 30;
    o->SetActive(true);
    return ps;
  }
};

// Low halves both kinds of emission: 30 a second becomes 15, and a burst of 9 becomes 4.5. Only
// whole particles go out, so the burst gives 4 or 5 depending on the fraction carried over, and
// the tolerance of 0.5 admits both.
TEST_F(ParticleTest, TheLowQualityEmitsHalfTheParticlesEvenly) {
  struct Case {
    const char* level;
    int alive;     // a second's worth at 30 a second
    double burst;  // of a burst of 9 (Low: half, give or take what was carried)
  } cases[] = {{"High", 30, 9}, {"Low", 15, 4.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Levels are looked up by name because SetLevel takes an index. An unknown name would leave
    // the level as it was, which the assertion below catches.
    for (int i = 0; i < static_cast<int>(Quality::Levels().size()); ++i)
      if (Quality::Levels()[i].name == c.level) Quality::SetLevel(i);
    ASSERT_EQ(Quality::CurrentLevel().name, c.level);
    ParticleSystem* ps = Make();
    // Longer than the 1 s lifetime, so the count has settled: as many die as are born.
    engine.RunFor(2.5);
    EXPECT_NEAR(ps->ParticleCount(), c.alive, 1);
    // Stop(true) also removes the living particles, so the next count is the burst alone.
    ps->Stop(true);
    ps->Emit(9);
    EXPECT_NEAR(ps->ParticleCount(), c.burst, 0.5);
  }
  // The level would otherwise stay Low for whatever test runs next in this process.
  Quality::SetLevel(1);
}

TEST_F(ParticleTest, EmitsAtItsRateAndParticlesDieOfAge) {
  ParticleSystem* ps = Make();
  engine.RunFor(0.5);
  EXPECT_NEAR(ps->ParticleCount(), 15, 1);
  engine.RunFor(2);
  EXPECT_NEAR(ps->ParticleCount(), 30, 1);  // a second's worth alive at a time
  // A plain Stop ends the emission but leaves the living particles to age. The system is alive
  // until the last has died, at most 1 s later, hence the 1.1 s below.
  ps->Stop();
  EXPECT_TRUE(ps->IsAlive());
  engine.RunFor(1.1);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_TRUE(ps->IsStopped());
  ps->Play();
  engine.RunFor(0.2);
  EXPECT_GT(ps->ParticleCount(), 0);
  ps->Stop(true);
  EXPECT_EQ(ps->ParticleCount(), 0);
}

// The system is never played: Emit works on a stopped one, and all 40 particles keep their
// starting size and colour because no time passes before the draw.
TEST_F(ParticleTest, StartSizeAndColourSettings) {
  ParticleSystem* ps = Make(false);
  ps->Main().startSize = MinMaxCurve::Between(0.2f, 0.4f);
  ps->Main().startColor = MinMaxGradient({1, 0, 0, 1});
  ps->Main().maxParticles = 40;
  // 100 are asked for, but maxParticles caps the living at 40.
  ps->Emit(100);
  EXPECT_EQ(ps->ParticleCount(), 40);
  DrawList out;
  ps->Draw(out, Affine2D{}, 1);
  ASSERT_EQ(out.QuadCount(), 40u);
  for (std::size_t q = 0; q < 40; ++q) {
    const auto& v = out.Vertices();
    // Each particle is a quad of four vertices, and the first two span its horizontal side. With
    // the identity transform that side is the particle's size.
    float side = v[4 * q + 1].position.x - v[4 * q].position.x;
    EXPECT_GE(side, 0.2f - 1e-5f);
    EXPECT_LE(side, 0.4f + 1e-5f);
    EXPECT_EQ(v[4 * q].color.r, 1);
    EXPECT_EQ(v[4 * q].color.g, 0);
  }
  // Halving a recorded setting keeps its kind.
  MinMaxCurve half = ps->Main().startSize.Scaled(0.5f);
  EXPECT_EQ(half.mode, MinMaxCurve::Mode::TwoConstants);
  EXPECT_FLOAT_EQ(half.min, 0.1f);
  EXPECT_FLOAT_EQ(half.max, 0.2f);
}

// The long lifetimes keep every particle alive, so the count is the sum of all bursts so far. The
// one-shot gives 5 at 0 s and 3 at 0.5 s, 8 in all, and no more after its single cycle of 1 s. The
// looping one starts cycles at 0, 1 and 2 s within 2.5 s: 3 x 2 = 6.
TEST_F(ParticleTest, OneShotSystemsEndAndBurstsFireOncePerCycle) {
  ParticleSystem* ps = Make(false);
  ps->Main().loop = false;
  ps->Main().duration = 1;
  ps->Main().startLifetime = 5;
  ps->Emission().rateOverTime = 0;
  ps->Emission().bursts = {{0, 5}, {0.5f, 3}};
  ps->Play();
  // No frame has run yet: a burst at time 0 goes out within Play itself.
  EXPECT_EQ(ps->ParticleCount(), 5);
  engine.RunFor(0.6);
  EXPECT_EQ(ps->ParticleCount(), 8);
  engine.RunFor(1);
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_EQ(ps->ParticleCount(), 8);

  ParticleSystem* looping = Make(false);
  looping->Main().duration = 1;
  looping->Main().startLifetime = 10;
  looping->Emission().rateOverTime = 0;
  looping->Emission().bursts = {{0, 2}};
  looping->Play();
  engine.RunFor(2.5);
  EXPECT_EQ(looping->ParticleCount(), 6);
}

TEST_F(ParticleTest, BurstAtStartSetUpAfterPlayOnAwakeStillGoesOut) {
  // The usual way to build an effect: the component plays on awake, then the
  // builder gives it its bursts.
  GameObject* o = scene.CreateObject("fx");
  // The object is active here, unlike in Make, so the system is already playing when the settings
  // below arrive.
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->Main().startLifetime = 1;
  ps->Emission().rateOverTime = 0;
  ps->Emission().bursts = {{0, 6}};
  engine.Frame();
  EXPECT_EQ(ps->ParticleCount(), 6);
  engine.RunFor(0.5);
  EXPECT_EQ(ps->ParticleCount(), 6);  // once, not every step
}

TEST_F(ParticleTest, InactiveSystemsStandStill) {
  ParticleSystem* ps = Make();
  engine.RunFor(0.5);
  int n = ps->ParticleCount();
  ps->gameObject().SetActive(false);
  // Three times the lifetime: had the particles aged they would be gone, and had the system
  // emitted the count would have moved.
  engine.RunFor(3);
  EXPECT_EQ(ps->ParticleCount(), n);
}

TEST_F(ParticleTest, TrailFollowsAndCanBeCleared) {
  GameObject* o = scene.CreateObject("signal");
  auto* trail = o->AddComponent<TrailRenderer>();
  // Longer than the ten frames below take, so no point expires while they are counted.
  trail->SetTime(0.5f);
  for (int i = 0; i < 10; ++i) {
    o->transform().localPosition = {0.1f * i, 0, 0};
    engine.Frame();
  }
  EXPECT_EQ(trail->PointCount(), 10u);
  DrawList out;
  trail->Draw(out, Affine2D{}, 1);
  EXPECT_FALSE(out.Indices().empty());
  trail->Clear();
  EXPECT_EQ(trail->PointCount(), 0u);
  engine.RunFor(1);  // standing still: one point, the old ones expire
  EXPECT_EQ(trail->PointCount(), 1u);
}

// The alphas of the drawn particles (white, fading with age), sorted.
std::vector<float> DrawnAlphas(ParticleSystem& ps) {
  // Drawing counts as being seen, so this call itself makes a culled system catch up. One alpha is
  // taken per quad, from its first vertex. They are sorted because two systems may hold the same
  // particles in another order; the front is then the most faded and the back the freshest.
  DrawList out;
  ps.Draw(out, Affine2D{}, 1);
  std::vector<float> alphas;
  for (std::size_t i = 0; i < out.Vertices().size(); i += 4) alphas.push_back(out.Vertices()[i].color.a);
  std::sort(alphas.begin(), alphas.end());
  return alphas;
}

// A system nobody draws only keeps its clocks; asked or drawn, it has what a
// system simulated all along would have.
TEST_F(ParticleTest, AnUndrawnSystemCatchesUpWhenAskedOrDrawn) {
  // `setup` changes the settings of both systems before they play, and `play` then drives both in
  // the one engine. `tolerance` is how many particles the two may differ by; it is 0 where all
  // have died or only bursts count.
  struct Case {
    const char* name;
    std::function<void(ParticleSystem&)> setup;
    std::function<void(Engine&, ParticleSystem& always, ParticleSystem& culled)> play;
    int tolerance;
  };
  auto steady = [](ParticleSystem&) {};
  const Case cases[] = {
      {"steady emission", steady, [](Engine& e, ParticleSystem&, ParticleSystem&) { e.RunFor(3); }, 1},
      {"stopped unseen: its particles die out", steady,
       [](Engine& e, ParticleSystem& always, ParticleSystem& culled) {
         // About 30 are alive at the stop. Half a second later those born in the last half second
         // remain, about 15, and after 1.1 s none do.
         e.RunFor(2);
         always.Stop(), culled.Stop();
         e.RunFor(0.5);
         EXPECT_TRUE(culled.IsAlive());
         EXPECT_NEAR(culled.ParticleCount(), always.ParticleCount(), 1);
         e.RunFor(0.6);
       },
       0},
      {"one shot with bursts, ended unseen",
       [](ParticleSystem& ps) {
         ps.Main().loop = false;
         ps.Main().duration = 1;
         ps.Main().startLifetime = 2;
         ps.Emission().rateOverTime = 0;
         ps.Emission().bursts = {{0, 5}, {0.5f, 3}};
       },
       [](Engine& e, ParticleSystem& always, ParticleSystem& culled) {
         // The cycle of 1 s is over but all 8 particles live for 2 s. The last burst, at 0.5 s,
         // dies at 2.5 s, so at 3.5 s both systems are empty.
         e.RunFor(1.5);
         EXPECT_FALSE(culled.IsEmitting());
         EXPECT_EQ(culled.ParticleCount(), 8);
         EXPECT_EQ(always.ParticleCount(), 8);
         e.RunFor(2);
       },
       0},
      {"a burst every cycle",
       [](ParticleSystem& ps) {
         // Bursts come at 0.25 s, 0.75 s and so on, each living 0.4 s. At 3 s only the one of 2.75
         // s is left, so catching up must give 5 and not the sum of the missed cycles.
         ps.Main().duration = 0.5f;
         ps.Main().startLifetime = 0.4f;
         ps.Emission().rateOverTime = 0;
         ps.Emission().bursts = {{0.25f, 5}};
       },
       [](Engine& e, ParticleSystem&, ParticleSystem&) { e.RunFor(3); }, 0},
      {"paused unseen: nothing ages", steady,
       [](Engine& e, ParticleSystem& always, ParticleSystem& culled) {
         e.RunFor(0.5);
         always.Pause(), culled.Pause();
         // Far longer than the lifetime: a catch-up that counted the pause would find every
         // particle dead.
         e.RunFor(5);
         always.Play(), culled.Play();
       },
       1},
  };
  for (const auto& c : cases) {
    ParticleSystem* always = Make(false);
    ParticleSystem* culled = Make(false);
    culled->Main().culling = ParticleCulling::PauseAndCatchUp;
    for (ParticleSystem* ps : {always, culled}) {
      c.setup(*ps);
      ps->Main().startColor = MinMaxGradient({1, 1, 1, 1});
      ps->Play();
    }
    c.play(engine, *always, *culled);
    // The count is asked before anything is drawn, so these checks cover catching up on a
    // question; the alphas below cover the drawing.
    EXPECT_NEAR(culled->ParticleCount(), always->ParticleCount(), c.tolerance) << c.name;
    EXPECT_EQ(culled->IsAlive(), always->IsAlive()) << c.name;
    EXPECT_EQ(culled->IsStopped(), always->IsStopped()) << c.name;
    EXPECT_EQ(culled->IsEmitting(), always->IsEmitting()) << c.name;
    // Drawn: of every age, as the simulated one (young ones opaque, old ones faded).
    const std::vector<float> a = DrawnAlphas(*always), b = DrawnAlphas(*culled);
    ASSERT_NEAR(a.size(), b.size(), c.tolerance) << c.name;
    // Some cases end with no particles, and front() and back() need at least one.
    if (!a.empty() && !b.empty()) {
      EXPECT_NEAR(a.front(), b.front(), 0.06f) << c.name;
      EXPECT_NEAR(a.back(), b.back(), 0.06f) << c.name;
    }
    scene.Destroy(&always->gameObject());
    scene.Destroy(&culled->gameObject());
    // A frame of no length after the destroys, so no game time passes between the cases.
    engine.Frame(0);
  }
}

TEST_F(ParticleTest, ASystemDrawnEveryFrameRunsAsIfNeverCulled) {
  ParticleSystem* always = Make(false);
  ParticleSystem* culled = Make(false);
  culled->Main().culling = ParticleCulling::PauseAndCatchUp;
  for (ParticleSystem* ps : {always, culled}) {
    ps->Main().startColor = MinMaxGradient({1, 1, 1, 1});
    ps->Play();
  }
  for (int frame = 0; frame < 60; ++frame) {
    engine.Frame();
    // Equal exactly, in number and in alpha, with no tolerance: a system seen every frame has no
    // gap to make up.
    ASSERT_EQ(DrawnAlphas(*culled), DrawnAlphas(*always)) << "frame " << frame;
  }
}

}  // namespace
