/*
 * Checks when coroutines and delayed calls run on a component, and what stops them. StartCoroutine
 * runs a routine at once up to its first wait, and the engine resumes it later from inside Frame
 * or RunFor. The tests therefore compare counters and logs right after starting and again after a
 * known number of frames. Host is an empty component that gives the routines an owner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {
struct Host : Component {};

class RoutineTest : public ::testing::Test {
 protected:
  Engine engine;
  Host* host = engine.GetScene().CreateObject("host")->AddComponent<Host>();
};

// Never ends by itself. It notes the frame and step counts at each wake-up, and the next wait
// starts from there, so rounding up to a whole frame adds to the period.
Routine Repeat(Engine& e, double seconds, std::vector<int64_t>& frames, std::vector<int64_t>& steps) {
  while (true) {
    co_await WaitSeconds{seconds};
    frames.push_back(e.FrameCount());
    steps.push_back(e.PhysicsStepCount());
  }
}

Routine Inner(std::vector<int>& log) {
  log.push_back(1);
  co_await NextFrame{};
  log.push_back(2);
}
Routine Outer(std::vector<int>& log) {
  co_await Inner(log);
  log.push_back(3);
  co_await Inner(log);
  log.push_back(4);
}
}  // namespace

TEST_F(RoutineTest, RepeatingWaitFiresOnTheRightFramesAndSteps) {
  std::vector<int64_t> frames, steps;
  host->StartCoroutine(Repeat(engine, 0.33, frames, steps));
  engine.RunFor(1.0);
  // 0.33 s is 9.9 frames: each wait ends on the tenth frame after it began.
  EXPECT_EQ(frames, (std::vector<int64_t>{10, 20, 30}));
  // Ten frames are 0.333 s, or 16.7 steps of 0.02 s, so 16 are complete; twenty frames give 33 and
  // thirty give 50.
  EXPECT_EQ(steps, (std::vector<int64_t>{16, 33, 50}));
}

TEST_F(RoutineTest, OneSecondWaitCompletesOnFrameThirty) {
  int64_t doneOn = -1;
  auto wait = [&]() -> Routine {
    co_await WaitSeconds{1.0};
    doneOn = engine.FrameCount();
  };
  engine.Frame();  // start mid-run: due at frame 31
  host->StartCoroutine(wait());
  engine.RunFor(2.0);
  EXPECT_EQ(doneOn, 31);
}

TEST_F(RoutineTest, NextFrameUntilAndPhysicsStep) {
  std::vector<std::string> log;
  bool flag = false;
  // The captures live in this lambda object and not in the coroutine, so it has to stay in scope
  // for as long as the routine may run.
  auto body = [&]() -> Routine {
    log.push_back("start");
    co_await NextFrame{};
    log.push_back("frame " + std::to_string(engine.FrameCount()));
    co_await WaitUntil{[&] { return flag; }};
    log.push_back("until " + std::to_string(engine.FrameCount()));
    const auto step = engine.PhysicsStepCount();
    co_await NextPhysicsStep{};
    log.push_back("step +" + std::to_string(engine.PhysicsStepCount() - step));
  };
  host->StartCoroutine(body());
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));  // ran to its first wait at once
  engine.Frame();
  engine.Frame();
  engine.Frame();
  flag = true;
  engine.Frame();
  engine.Frame();
  // The flag is set after the third frame, so the condition is first seen true on the fourth. "+1"
  // shows that the routine resumed on the very next physics step.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "frame 1", "until 4", "step +1"}));
}

TEST_F(RoutineTest, NestedRoutinesRunInTheCallersTimeline) {
  std::vector<int> log;
  auto handle = host->StartCoroutine(Outer(log));
  EXPECT_EQ(log, (std::vector<int>{1}));
  engine.Frame();
  // One frame finishes the first Inner (2), goes on in Outer (3) and starts the second Inner (1).
  // Entering or leaving a nested routine costs no frame of its own.
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 1}));
  EXPECT_TRUE(handle.Running());
  engine.Frame();
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 1, 2, 4}));
  EXPECT_FALSE(handle.Running());
}

TEST_F(RoutineTest, StoppedByHandleOwnerDestroyOrDeactivation) {
  int ticks[3] = {0, 0, 0};
  auto counter = [](int& n) -> Routine {
    while (true) {
      ++n;
      co_await NextFrame{};
    }
  };
  auto* a = host;
  auto* bObject = engine.GetScene().CreateObject("b");
  auto* b = bObject->AddComponent<Host>();
  auto* cObject = engine.GetScene().CreateObject("c");
  auto* c = cObject->AddComponent<Host>();
  auto ha = a->StartCoroutine(counter(ticks[0]));
  auto hb = b->StartCoroutine(counter(ticks[1]));
  auto hc = c->StartCoroutine(counter(ticks[2]));
  // Starting has already counted 1 for each routine; this frame makes it 2.
  engine.Frame();
  a->StopCoroutine(ha);
  engine.GetScene().Destroy(bObject);
  cObject->SetActive(false);
  engine.RunFor(0.5);
  EXPECT_EQ(ticks[0], 2);
  EXPECT_EQ(ticks[1], 3);  // runs until its object is really gone at frame end
  EXPECT_EQ(ticks[2], 2);
  EXPECT_FALSE(ha.Running());
  EXPECT_FALSE(hb.Running());
  EXPECT_FALSE(hc.Running());
  // A routine cannot be started on an inactive object.
  auto hidden = c->StartCoroutine(counter(ticks[2]));
  EXPECT_FALSE(hidden.Running());
}

TEST_F(RoutineTest, StoppingItselfFromInside) {
  RoutineHandle self;
  int after = 0;
  auto body = [&]() -> Routine {
    // This wait is needed: StartCoroutine runs the body at once, and self is not assigned until it
    // returns.
    co_await NextFrame{};
    host->StopCoroutine(self);
    // The routine has been stopped but still runs on to this wait, from which it is never resumed.
    co_await NextFrame{};
    ++after;
  };
  self = host->StartCoroutine(body());
  engine.RunFor(0.5);
  EXPECT_EQ(after, 0);
  EXPECT_FALSE(self.Running());
}

TEST_F(RoutineTest, DelayedCallsRunOnceAndCancel) {
  int fired = 0, cancelled = 0, whileInactive = 0;
  host->Invoke([&] { ++fired; }, 0.5);
  auto id = host->Invoke([&] { ++cancelled; }, 0.5);
  host->CancelInvoke(id);
  auto* other = engine.GetScene().CreateObject("other")->AddComponent<Host>();
  other->Invoke([&] { ++whileInactive; }, 0.2);
  other->gameObject().SetActive(false);
  EXPECT_TRUE(host->IsInvoking());
  engine.RunFor(0.4);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(whileInactive, 1);  // delayed calls keep running on inactive objects
  engine.RunFor(1.0);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(host->IsInvoking());

  int dead = 0, all = 0;
  auto* doomed = engine.GetScene().CreateObject("doomed")->AddComponent<Host>();
  doomed->Invoke([&] { ++dead; }, 0.1);
  // The object goes before the call is due, and its pending call goes with it.
  engine.GetScene().Destroy(&doomed->gameObject());
  host->Invoke([&] { ++all; }, 0.1);
  host->Invoke([&] { ++all; }, 0.2);
  // Without an id it cancels all that is pending on this component.
  host->CancelInvoke();
  engine.RunFor(1.0);
  EXPECT_EQ(dead, 0);
  EXPECT_EQ(all, 0);
}

namespace {
// Conditions large enough to live on the heap inside std::function: the shape
// that a double destruction of co_await temporaries turns into a double free.
struct Waiter : Component {
  int64_t target = 3;
  double margin = 0.5;
  int resumed = 0;
  Routine WaitInPlace() {
    const int64_t want = target;
    const double extra = margin;
    co_await WaitUntil{[this, want, extra] { return engine().FrameCount() >= want && extra > 0; }};
    ++resumed;
  }
  Routine WaitNamed() {
    const std::string label(64, 'x');
    // The condition is a named variable here, not a temporary in the co_await. It holds its own
    // copy of the label, whose 64 characters need heap memory, so a wrong copy or destruction
    // would show.
    const std::function<bool()> ready = [this, label] { return engine().FrameCount() >= target && !label.empty(); };
    co_await WaitUntil(ready);
    ++resumed;
  }
  Routine ReadyAtOnce() {
    co_await WaitUntil{[this] { return target > 0; }};
    ++resumed;
  }
};
}  // namespace

TEST_F(RoutineTest, ConditionsWithLargeCapturesSurviveTheAwait) {
  auto* waiter = engine.GetScene().CreateObject("waiter")->AddComponent<Waiter>();
  waiter->StartCoroutine(waiter->WaitInPlace());
  waiter->StartCoroutine(waiter->WaitNamed());
  waiter->StartCoroutine(waiter->ReadyAtOnce());
  // Just ReadyAtOnce has finished: a condition that is already true does not hold the routine up
  // until a frame.
  EXPECT_EQ(waiter->resumed, 1);
  // 0.2 s is six frames, past the target of 3.
  engine.RunFor(0.2);
  EXPECT_EQ(waiter->resumed, 3);
}
