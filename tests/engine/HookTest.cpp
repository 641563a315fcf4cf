// Hooks of the frame's phases, added and removed while they run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {
class HookTest : public ::testing::Test {
 protected:
  Engine engine;
  std::vector<std::string> calls;
};
}  // namespace

TEST_F(HookTest, PhasesRunInFrameOrderAndHooksInTheOrderAdded) {
  engine.AddHook(Phase::Render, [this] { calls.push_back("render"); });
  engine.AddHook(Phase::LateFrame, [this] { calls.push_back("late"); });
  engine.AddHook(Phase::FrameStart, [this] { calls.push_back("start 1"); });
  engine.AddHook(Phase::EndOfFrame, [this] { calls.push_back("end"); });
  engine.AddHook(Phase::FrameStart, [this] { calls.push_back("start 2"); });
  engine.AddHook(Phase::PhysicsStep, [this] { calls.push_back("step"); });
  engine.Frame(0.02);
  EXPECT_EQ(calls, (std::vector<std::string>{"start 1", "start 2", "step", "late", "end", "render"}));
}

TEST_F(HookTest, HooksAddedOrRemovedWhileTheirPhaseRuns) {
  Engine::HookId second = 0, self = 0;
  // Removes itself while running; what it captured must outlive the call.
  self = engine.AddHook(Phase::LateFrame, [this, &self, text = std::string(64, 'x')] {
    engine.RemoveHook(self);
    calls.push_back("self " + std::to_string(text.size()));
  });
  engine.AddHook(Phase::LateFrame, [this, &second] {
    calls.push_back("first");
    if (second) engine.RemoveHook(second);
    if (engine.FrameCount() == 1)
      engine.AddHook(Phase::LateFrame, [this] { calls.push_back("added " + std::to_string(engine.FrameCount())); });
  });
  second = engine.AddHook(Phase::LateFrame, [this] { calls.push_back("second"); });
  engine.Frame();
  engine.Frame();
  // The one added on frame 1 first runs on frame 2; the removed ones never again.
  EXPECT_EQ(calls, (std::vector<std::string>{"self 64", "first", "first", "added 2"}));
}
