/*
 * Checks which callbacks a component gets, and in what order, as its object is created, switched
 * off, paused and destroyed. Recorder components append their name and the callback to one shared
 * list, which the tests compare with the expected sequence. Step and frame callbacks are listed
 * the first time and counted after that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {
// Shared by the recorders of a test, so the order between objects shows as well. It outlives a
// test, hence the clearing in SetUp.
std::vector<std::string> calls;

class Recorder : public Component {
 public:
  explicit Recorder(std::string name) : name_(std::move(name)) {}
  int steps = 0;
  int frames = 0;

 protected:
  void Awake() override { calls.push_back(name_ + ".Awake"); }
  void OnEnable() override { calls.push_back(name_ + ".OnEnable"); }
  void Start() override { calls.push_back(name_ + ".Start"); }
  void FixedUpdate() override {
    // Listing just the first step keeps the expected sequences independent of how many steps a
    // frame takes.
    if (steps++ == 0) calls.push_back(name_ + ".FixedUpdate");
  }
  void Update() override {
    if (frames++ == 0) calls.push_back(name_ + ".Update");
  }
  void OnDisable() override { calls.push_back(name_ + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(name_ + ".OnDestroy"); }
  void OnApplicationPause(bool paused) override { calls.push_back(name_ + (paused ? ".Pause" : ".Resume")); }
  void OnApplicationQuit() override { calls.push_back(name_ + ".Quit"); }

 private:
  std::string name_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  Engine engine;
  Scene& scene = engine.GetScene();
};
}  // namespace

TEST_F(LifecycleTest, HooksArriveInOrderAndStartPrecedesFirstStep) {
  auto* object = scene.CreateObject("a");
  auto* r = object->AddComponent<Recorder>("a");
  // Both callbacks have run by the time AddComponent returns; Start waits for a frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  engine.Frame();
  engine.Frame();
  scene.Destroy(object);
  EXPECT_NE(r->Enabled(), false);  // still there until the frame ends
  engine.Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                                             "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectsGetNoStepsAndAwakeWaitsForActivation) {
  auto* parent = scene.CreateObject("parent");
  parent->SetActive(false);
  auto* child = scene.CreateObject("child", parent);
  auto* r = child->AddComponent<Recorder>("c");
  EXPECT_FALSE(child->ActiveInHierarchy());
  engine.RunFor(1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(r->steps, 0);
  EXPECT_EQ(r->frames, 0);

  parent->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  engine.Frame();
  EXPECT_GT(r->steps, 0);
  // Remembered so that the second run can show that no further step arrives after deactivation.
  const int steps = r->steps;
  parent->SetActive(false);
  EXPECT_EQ(calls.back(), "c.OnDisable");
  engine.RunFor(1);
  EXPECT_EQ(r->steps, steps);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStepsButObjectStaysActive) {
  auto* object = scene.CreateObject("a");
  auto* r = object->AddComponent<Recorder>("a");
  r->SetEnabled(false);
  engine.RunFor(0.5);
  EXPECT_EQ(r->steps, 0);
  EXPECT_EQ(calls.back(), "a.OnDisable");
  r->SetEnabled(true);
  engine.Frame();
  EXPECT_GT(r->steps, 0);
}

TEST_F(LifecycleTest, PauseAndQuitReachActiveComponents) {
  scene.CreateObject("a")->AddComponent<Recorder>("a");
  auto* hidden = scene.CreateObject("h");
  hidden->AddComponent<Recorder>("h");
  hidden->SetActive(false);
  // Drops the calls made while setting up, "h.OnDisable" among them, so that just the notices are
  // compared.
  calls.clear();
  engine.SetPaused(true);
  engine.SetPaused(true);  // no second notice
  engine.SetPaused(false);
  engine.Quit();
  // The inactive object misses pause and resume but is still told of the quit.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Pause", "a.Resume", "a.Quit", "h.Quit"}));
  EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(LifecycleTest, PhysicsStepsFollowTheAccumulator) {
  auto* r = scene.CreateObject("a")->AddComponent<Recorder>("a");
  engine.RunFor(1.0);  // 30 frames of 1/30 s, 50 steps of 0.02 s
  EXPECT_EQ(engine.FrameCount(), 30);
  EXPECT_EQ(r->frames, 30);
  // A frame of 1/30 s holds about 1.67 steps of 0.02 s, so the remainder has to carry over between
  // frames to reach 50.
  EXPECT_EQ(r->steps, 50);
  EXPECT_NEAR(engine.GameTime(), 1.0, 1e-9);
}
