#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/DrawList.h"

using namespace engine;

namespace {

class ParticleTest : public ::testing::Test {
 protected:
  Engine engine;
  Scene& scene = engine.GetScene();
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

TEST_F(ParticleTest, EmitsAtItsRateAndParticlesDieOfAge) {
  ParticleSystem* ps = Make();
  engine.RunFor(0.5);
  EXPECT_NEAR(ps->ParticleCount(), 15, 1);
  engine.RunFor(2);
  EXPECT_NEAR(ps->ParticleCount(), 30, 1);  // a second's worth alive at a time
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

TEST_F(ParticleTest, StartSizeAndColourSettings) {
  ParticleSystem* ps = Make(false);
  ps->Main().startSize = MinMaxCurve::Between(0.2f, 0.4f);
  ps->Main().startColor = MinMaxGradient({1, 0, 0, 1});
  ps->Main().maxParticles = 40;
  ps->Emit(100);
  EXPECT_EQ(ps->ParticleCount(), 40);
  DrawList out;
  ps->Draw(out, Affine2D{}, 1);
  ASSERT_EQ(out.QuadCount(), 40u);
  for (std::size_t q = 0; q < 40; ++q) {
    const auto& v = out.Vertices();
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

TEST_F(ParticleTest, OneShotSystemsEndAndBurstsFireOncePerCycle) {
  ParticleSystem* ps = Make(false);
  ps->Main().loop = false;
  ps->Main().duration = 1;
  ps->Main().startLifetime = 5;
  ps->Emission().rateOverTime = 0;
  ps->Emission().bursts = {{0, 5}, {0.5f, 3}};
  ps->Play();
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
  engine.RunFor(3);
  EXPECT_EQ(ps->ParticleCount(), n);
}

TEST_F(ParticleTest, TrailFollowsAndCanBeCleared) {
  GameObject* o = scene.CreateObject("signal");
  auto* trail = o->AddComponent<TrailRenderer>();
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

}  // namespace
