/*
 * Makes tweens on scene and UI objects, runs game time and checks the animated value and the state
 * of the tween's handle at chosen moments. Tween time moves only with the engine's frames, so a
 * value is checked after Run, while Complete and Kill act at once. A tween reads its start value
 * when it starts, not when it is made, which lets a test set the ease, loops or start value after
 * creating it. Most tests use a linear ease so that the expected value is simply the share of the
 * duration that has passed. Calls by target act on all tweens of one object and return how many
 * they reached.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"

using namespace engine;

namespace {

// `t` is the share of the duration that has passed and `expected` the share of the way covered,
// which may lie outside 0 to 1.
struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// OutQuad is 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375. InOutBack is symmetric about its
// middle: -0.0996818 at 0.25 answers to 1.0996818 at 0.75. Values below 0 and above 1 are part of
// the curves and must not be clamped.
TEST(EaseTest, KnownPoints) {
  const EaseCase cases[] = {
      {Ease::Linear, 0.25f, 0.25f},    {Ease::Linear, 0.5f, 0.5f},           {Ease::OutQuad, 0.25f, 0.4375f},
      {Ease::OutQuad, 0.5f, 0.75f},    {Ease::OutQuad, 0.9f, 0.99f},         {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::InElastic, 0.9f, -0.25f}, {Ease::InElastic, 0.75f, 0.0883883f}, {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InOutBack, 0.5f, 0.5f},   {Ease::InOutBack, 0.75f, 1.0996818f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5) << "ease " << int(c.ease) << " at " << c.t;
  // The ends are compared exactly, so a finished tween lands on its target without a rounding
  // error. Times outside 0 to 1 count as the nearer end.
  for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InElastic, Ease::InOutBack}) {
    EXPECT_EQ(EaseValue(e, 0), 0) << int(e);
    EXPECT_EQ(EaseValue(e, 1), 1) << int(e);
    EXPECT_EQ(EaseValue(e, -3), 0) << int(e);
    EXPECT_EQ(EaseValue(e, 7), 1) << int(e);
  }
}

class TweenTest : public ::testing::Test {
 public:
  // The order of these members matters: the scene comes from the engine and the canvas is created
  // in the scene. They are public because the lambdas in the case tables reach them through a
  // TweenTest&.
  Engine engine;
  Scene& scene = engine.GetScene();
  GameObject* canvas = &Ui::CreateCanvas(scene, "Canvas")->gameObject();

  // Runs frames until `seconds` of game time have passed.
  void Run(double seconds) { engine.RunFor(seconds); }
};

// Every kind of tween, halfway (linear) and at the end.
struct KindCase {
  std::string name;
  // Builds the target and the tween from 0 to 1 over 1 s; returns a reader of the value.
  std::function<std::function<float()>(TweenTest&, Tween&)> make;
};

TEST_F(TweenTest, EveryKindReachesHalfwayAndTheEnd) {
  const KindCase cases[] = {
      {"float",
       [](TweenTest&, Tween& t) {
         // Shared between the tween's two functions and the returned reader, since all of them
         // outlive this lambda.
         auto v = std::make_shared<float>(0);
         t = Tweens::Float(
             nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1, 1);
         return [v] { return *v; };
       }},
      {"colour",
       [](TweenTest& f, Tween& t) {
         auto* img = Ui::CreateImage(f.canvas, "img", {0, 0, 0, 1});
         t = Tweens::Color(img, {1, 1, 1, 1}, 1);
         return [img] { return img->GetColor().g; };
       }},
      {"alpha",
       [](TweenTest& f, Tween& t) {
         auto* img = Ui::CreateImage(f.canvas, "img", {1, 1, 1, 0});
         t = Tweens::Alpha(img, 1, 1);
         return [img] { return img->Alpha(); };
       }},
      {"canvas group",
       [](TweenTest& f, Tween& t) {
         auto* group = Ui::CreateObject(f.canvas, "g")->AddComponent<CanvasGroup>();
         group->SetAlpha(0);
         t = Tweens::Alpha(group, 1, 1);
         return [group] { return group->Alpha(); };
       }},
      {"sprite colour",
       [](TweenTest& f, Tween& t) {
         auto* s = f.scene.CreateObject("s")->AddComponent<SpriteRenderer>();
         s->SetColor({0, 0, 0, 1});
         t = Tweens::Color(s, {0, 0, 1, 1}, 1);
         return [s] { return s->GetColor().b; };
       }},
      {"position",
       [](TweenTest& f, Tween& t) {
         auto* o = f.scene.CreateObject("o");
         t = Tweens::LocalMove(o, {10, 0, 0}, 1);
         // Scaled to run from 0 to 1, so that all kinds share the checks below.
         return [o] { return o->transform().localPosition.x / 10; };
       }},
      {"scale",
       [](TweenTest& f, Tween& t) {
         auto* o = f.scene.CreateObject("o");
         o->transform().localScale = {0, 0};
         t = Tweens::Scale(o, {1, 1, 1}, 1);
         return [o] { return o->transform().localScale.y; };
       }},
      {"slider value",
       [](TweenTest& f, Tween& t) {
         auto* s = Ui::CreateSlider(f.canvas, "s", 0, 1, 0);
         t = Tweens::Value(s, 1, 1);
         return [s] { return s->Value(); };
       }},
      {"scroll bar size",
       [](TweenTest& f, Tween& t) {
         auto* b = Ui::CreateScrollbar(f.canvas, "b");
         b->SetSize(0);
         t = Tweens::Size(b, 1, 1);
         return [b] { return b->Size(); };
       }},
  };
  for (const auto& c : cases) {
    // Filled in by `make`, while the returned reader looks at the target itself and so still works
    // after the tween has ended.
    Tween tween;
    auto read = c.make(*this, tween);
    // The default ease would give 0.75 halfway. The ease can still be set here because no frame
    // has run since the tween was made.
    tween.SetEase(Ease::Linear);
    Run(0.5);
    EXPECT_NEAR(read(), 0.5f, 1e-4) << c.name;
    EXPECT_TRUE(tween.IsPlaying()) << c.name;
    Run(0.5);
    EXPECT_FLOAT_EQ(read(), 1) << c.name;
    EXPECT_FALSE(tween.IsActive()) << c.name;
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  auto* o = scene.CreateObject("o");
  Tweens::LocalMove(o, {1, 0, 0}, 1);
  Run(0.5);
  // Halfway in time OutQuad has covered 1 - 0.5^2 = 0.75 of the way.
  EXPECT_NEAR(o->transform().localPosition.x, 0.75f, 1e-4);
}

// Each case ends the tween in its own way, after which Complete and Kill(true) are called again
// and more time runs. None of these may run the callbacks a second time or move the object off its
// end.
TEST_F(TweenTest, CompletesExactlyOnceWhateverEndsIt) {
  struct Case {
    const char* name;
    std::function<void(TweenTest&, Tween&)> end;
  };
  const Case cases[] = {
      {"runs out", [](TweenTest& f, Tween&) { f.Run(2); }},
      {"complete now", [](TweenTest&, Tween& t) { t.Complete(); }},
      {"kill completing", [](TweenTest&, Tween& t) { t.Kill(true); }},
      {"complete by target", [](TweenTest&, Tween& t) { EXPECT_EQ(Tweens::Complete(t.Target()), 1); }},
      {"complete while paused",
       [](TweenTest& f, Tween& t) {
         // The 2 s exceed the duration, but a paused tween doesn't run out; Complete must finish
         // it although it is paused.
         t.Pause();
         f.Run(2);
         t.Complete();
       }},
  };
  for (const auto& c : cases) {
    auto* o = scene.CreateObject(c.name);
    int calls = 0, second = 0;
    // `second` stores the count as its callback finds it: 1 if the first callback has run already,
    // 0 if the order were reversed.
    Tween t = Tweens::LocalMove(o, {4, 0, 0}, 1).OnComplete([&] { ++calls; }).OnComplete([&] { second = calls; });
    c.end(*this, t);
    t.Complete();
    t.Kill(true);
    Run(1);
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_EQ(second, 1) << c.name << ": callbacks run in the order added";
    EXPECT_FLOAT_EQ(o->transform().localPosition.x, 4) << c.name;
    EXPECT_FALSE(t.IsActive()) << c.name;
  }
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCallbacks) {
  auto* o = scene.CreateObject("o");
  int calls = 0;
  Tween t = Tweens::LocalMove(o, {1, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++calls; });
  Run(0.5);
  // Without `true` the tween is dropped where it stands: the object isn't moved to the end and the
  // completion is not called.
  t.Kill();
  float at = o->transform().localPosition.x;
  Run(1);
  EXPECT_NEAR(at, 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(o->transform().localPosition.x, at);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, DiesWithItsTarget) {
  auto* o = scene.CreateObject("o");
  auto* img = Ui::CreateImage(canvas, "img");
  int calls = 0;
  Tween move = Tweens::LocalMove(o, {1, 0, 0}, 1).OnComplete([&] { ++calls; });
  Tween fade = Tweens::Alpha(img, 0, 1).OnComplete([&] { ++calls; });
  Run(0.2);
  // One tween loses its whole object, the other only the component it animates. Either way it must
  // end without a completion, though 2 s is more than both had left.
  scene.Destroy(o);
  scene.Destroy(img);  // only the component: the object stays
  Run(2);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(calls, 0);
  move.Complete();  // handles of dead tweens are harmless
  fade.Kill(true);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Tweens::ActiveCount(engine), 0);
}

TEST_F(TweenTest, AnInactiveTargetIsLeftAloneUntilShownOrTheEnd) {
  auto* spinner = scene.CreateObject("spinner");
  auto* parent = scene.CreateObject("parent");
  auto* moved = scene.CreateObject("moved", parent);
  // -1 loops without end, so only the hiding can keep the rotation still.
  Tweens::Rotate(spinner, 360, 1).SetEase(Ease::Linear).SetLoops(-1);
  int done = 0;
  Tweens::LocalMove(moved, {1, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Run(0.1);
  spinner->SetActive(false);
  parent->SetActive(false);  // hidden by what is above it
  // A value the tween wouldn't set by itself, so any write while hidden would show.
  spinner->transform().localRotation = 7;
  Run(0.4);
  EXPECT_FLOAT_EQ(spinner->transform().localRotation, 7) << "nothing set while hidden";
  EXPECT_NEAR(moved->transform().localPosition.x, 0.1f, 1e-3);
  spinner->SetActive(true);
  // 0.7 s have passed since the start, hidden time included, so the rotation is 0.7 x 360 = 252
  // and not the 108 that 0.3 s of visible time would give.
  Run(0.2);
  EXPECT_NEAR(spinner->transform().localRotation, 0.7f * 360, 0.5) << "shown: where its time says";
  // This brings the time to 1.1 s, past the move's 1 s, while its parent is still inactive.
  Run(0.4);
  EXPECT_EQ(done, 1) << "its time ran while hidden";
  EXPECT_FLOAT_EQ(moved->transform().localPosition.x, 1) << "the end is set even while hidden";
}

TEST_F(TweenTest, PauseAndPlayByHandleAndByTarget) {
  auto* o = scene.CreateObject("o");
  Tween a = Tweens::LocalMove(o, {1, 0, 0}, 1).SetEase(Ease::Linear);
  Tween b = Tweens::Scale(o, {2, 2, 1}, 1).SetEase(Ease::Linear);
  Run(0.2);
  a.Pause();
  Run(0.4);
  // The move stands at its 0.2 s, while the scale, going from 1 to 2, has run for 0.6 s and
  // reached 1.6.
  EXPECT_NEAR(o->transform().localPosition.x, 0.2f, 1e-4);
  EXPECT_NEAR(o->transform().localScale.x, 1.6f, 1e-4);
  // Both are counted although the move was paused already.
  EXPECT_EQ(Tweens::Pause(o), 2);
  Run(0.4);
  EXPECT_NEAR(o->transform().localScale.x, 1.6f, 1e-4);
  EXPECT_EQ(Tweens::Play(o), 2);
  Run(0.4);
  // The move has now played 0.2 + 0.4 s. The scale has played its full 1 s and is gone from the
  // count.
  EXPECT_NEAR(o->transform().localPosition.x, 0.6f, 1e-4);
  EXPECT_EQ(Tweens::Count(o), 1);  // the scale has finished
  EXPECT_EQ(Tweens::Kill(o), 1);
  EXPECT_EQ(Tweens::Count(o), 0);
}

TEST_F(TweenTest, StartValueIsReadWhenItStarts) {
  // The pop-in of a popup: the tween is made, then the value set.
  auto* group = Ui::CreateObject(canvas, "panel")->AddComponent<CanvasGroup>();
  Tween t = Tweens::Alpha(group, 1, 0.2).SetEase(Ease::Linear);
  // The tween has to start from this 0, set after it was made: half of 0.2 s then gives 0.5.
  group->SetAlpha(0);
  Run(0.1);
  EXPECT_NEAR(group->Alpha(), 0.5f, 1e-3);

  auto* o = scene.CreateObject("o");
  Tweens::LocalMove(o, {10, 0, 0}, 1).SetDelay(1).SetEase(Ease::Linear);
  Run(0.5);
  // The delay isn't over, so the start is read only later, as 6. At 1.5 s the tween is halfway
  // through its own second: 6 + (10 - 6) / 2 = 8, where a start of 0 would give 5.
  o->transform().localPosition.x = 6;  // moved during the delay
  Run(1);
  EXPECT_NEAR(o->transform().localPosition.x, 8, 1e-3);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  auto* a = scene.CreateObject("a");
  auto* b = scene.CreateObject("b");
  int doneA = 0;
  Tweens::LocalMove(a, {1, 0, 0}, 1).SetEase(Ease::Linear).SetLoops(2).OnComplete([&] { ++doneA; });
  Tween yoyo = Tweens::LocalMove(b, {1, 0, 0}, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // Both are halfway through their second loop: the first began again at 0, the other is on its
  // way back from 1. At 1.8 s that makes 0.8 and 0.2.
  Run(1.5);
  EXPECT_NEAR(a->transform().localPosition.x, 0.5f, 1e-3);
  EXPECT_NEAR(b->transform().localPosition.x, 0.5f, 1e-3);
  Run(0.3);
  EXPECT_NEAR(a->transform().localPosition.x, 0.8f, 1e-3);
  EXPECT_NEAR(b->transform().localPosition.x, 0.2f, 1e-3);
  Run(10);
  // The completion belongs to the whole tween: once after both loops, not once per loop.
  EXPECT_EQ(doneA, 1);
  EXPECT_TRUE(yoyo.IsActive());
}

TEST_F(TweenTest, PathRunsAtOneSpeedAndFacesAlong) {
  auto* o = scene.CreateObject("o");
  // The path starts at the object's own position, here the origin, so the three points make three
  // segments of 10 units.
  Tweens::LocalPath(o, {{10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 3, {.orientToPath = true}).SetEase(Ease::Linear);
  struct Stop {
    double at;
    float x, y, rotation;
  };
  // 30 units in 3 s: 10 units a second whatever the segment.
  const Stop stops[] = {{0.5, 5, 0, 0}, {0.9, 9, 0, 0}, {1.5, 10, 5, 90}, {2.5, 5, 10, 180}, {3.0, 0, 10, 180}};
  double now = 0;
  for (const auto& s : stops) {
    // The stops hold times since the start, so only the difference from the last stop is run.
    Run(s.at - now);
    now = s.at;
    auto p = o->transform().localPosition;
    EXPECT_NEAR(p.x, s.x, 1e-3) << "at " << s.at;
    EXPECT_NEAR(p.y, s.y, 1e-3) << "at " << s.at;
    // Brings the angle into 0 to 360, so that -180 and 180 count as the same facing.
    float r = std::fmod(o->transform().localRotation + 360.f, 360.f);
    EXPECT_NEAR(r, s.rotation, 0.5) << "at " << s.at;
  }
}

TEST_F(TweenTest, TweenMadeInACompletionStartsOnTheNextFrame) {
  auto* o = scene.CreateObject("o");
  Tween second;
  Tweens::LocalMove(o, {1, 0, 0}, 0.1).OnComplete([&] { second = Tweens::LocalMove(o, {0, 0, 0}, 1); });
  Run(0.1);
  ASSERT_TRUE(second.IsActive());
  // The new tween has not touched the object in the frame that made it: the end value of the first
  // one stands.
  EXPECT_FLOAT_EQ(o->transform().localPosition.x, 1);
  Run(1);
  EXPECT_FLOAT_EQ(o->transform().localPosition.x, 0);
}

// Completing by target runs completions that make tweens on the same target
// (the list grows under the walk): those are left for the next frame.
TEST_F(TweenTest, CompletingATargetLeavesTheTweensItsCompletionsMake) {
  auto* o = scene.CreateObject("o");
  std::vector<Tween> made;
  for (int i = 0; i < 20; ++i)
    Tweens::LocalMove(o, {1, 0, 0}, 1).OnComplete([&, o] { made.push_back(Tweens::LocalMove(o, {0, 0, 0}, 1)); });
  // 20 and not 40: each completion adds a tween to the same target during the call, and those are
  // neither completed nor counted.
  EXPECT_EQ(Tweens::Complete(o), 20);
  ASSERT_EQ(made.size(), 20u);
  for (const Tween& t : made) EXPECT_TRUE(t.IsActive());
  // Only the 20 new ones are left on the target; the completed ones no longer count.
  EXPECT_EQ(Tweens::Pause(o), 20);
  // Twice their duration, so a tween that had escaped the pause would have moved the object to 0.
  Run(2);
  EXPECT_FLOAT_EQ(o->transform().localPosition.x, 1) << "paused where the completions left it";
  EXPECT_EQ(Tweens::Play(o), 20);
  Run(1);
  EXPECT_FLOAT_EQ(o->transform().localPosition.x, 0);
}

}  // namespace
