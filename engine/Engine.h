#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Clocks.h"
#include "engine/Random.h"
#include "engine/RoutineScheduler.h"
#include "engine/Scene.h"

namespace engine {

// Where a system outside the object tree joins the frame. Each frame runs:
// FrameStart → physics steps (PhysicsStep hooks, then per-step calls) →
// per-frame calls → routines → LateFrame → destroy queue → EndOfFrame → Render.
enum class Phase { FrameStart, PhysicsStep, LateFrame, EndOfFrame, Render };
inline constexpr std::size_t kPhaseCount = 5;

struct EngineConfig {
  int targetFrameRate = 30;
  double physicsStep = 0.02;
  uint64_t seed = 1;
  bool observed = true;
};

// The runtime: one scene, the clocks, the random generator, the routines and
// the loop. The most recently created engine is the current one.
class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();

  Scene& GetScene() { return *scene_; }
  Clocks& GetClocks() { return clocks_; }
  Random& GetRandom() { return random_; }
  RoutineScheduler& Routines() { return *routines_; }

  // One frame of the given length (the target frame time by default).
  void Frame();
  void Frame(double dt);
  // Simulated frames covering `seconds`; never sleeps.
  void RunFor(double seconds);

  double GameTime() const;
  double DeltaTime() const { return inPhysicsStep_ ? config_.physicsStep : frameDelta_; }
  double FrameDuration() const { return 1.0 / config_.targetFrameRate; }
  double PhysicsStepDuration() const { return config_.physicsStep; }
  int TargetFrameRate() const { return config_.targetFrameRate; }
  void SetTargetFrameRate(int fps) { config_.targetFrameRate = fps > 0 ? fps : 30; }
  int64_t FrameCount() const { return frameCount_; }
  int64_t PhysicsStepCount() const { return stepCount_; }

  using HookId = uint64_t;
  // A hook added during its own phase first runs the next time round; one
  // removed is never called again.
  HookId AddHook(Phase phase, std::function<void()> hook);
  void RemoveHook(HookId id);

  // The graphics quality level (an index into Quality::Levels()).
  int QualityLevel() const { return qualityLevel_; }
  void SetQualityLevel(int level) { qualityLevel_ = level; }

  // Whether anybody looks: a renderer draws the frames, or a driver reads the
  // tree. While nobody does, the loop leaves out what only the eyes need:
  // components marked visual-only get no steps (they hear how long they
  // missed when somebody looks again) and visual tweens keep their time but
  // set nothing until they end. What the game keeps is the same either way.
  void SetObserved(bool observed);
  bool Observed() const { return observed_; }

  void SetPaused(bool paused);
  bool Paused() const { return paused_; }
  // Tells every component the application quits, then stops the loop.
  void Quit();
  bool QuitRequested() const { return quit_; }

 private:
  void RunHooks(Phase phase);

  // Each hook stays where it is while it runs (it may add hooks), and one
  // removed is only marked until the frame ends (it may remove itself).
  struct Hook {
    HookId id;
    std::function<void()> call;
    bool removed = false;
  };

  EngineConfig config_;
  Clocks clocks_;
  Random random_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<Scene> scene_;
  std::array<std::vector<std::unique_ptr<Hook>>, kPhaseCount> hooks_;
  bool hooksRemoved_ = false;
  HookId nextHook_ = 1;
  double frameDelta_ = 0;
  double fixedTime_ = 0;
  bool inPhysicsStep_ = false;
  int64_t frameCount_ = 0;
  int64_t stepCount_ = 0;
  bool paused_ = false;
  bool quit_ = false;
  int qualityLevel_ = 1;
  bool observed_ = true;
  double unobservedSince_ = 0;
  Engine* previous_ = nullptr;
};

// Convenience reads of the current engine's clocks.
struct Time {
  static double time() { return Engine::Current().GameTime(); }
  static double deltaTime() { return Engine::Current().DeltaTime(); }
  static int64_t frameCount() { return Engine::Current().FrameCount(); }
  static int64_t Ticks() { return Engine::Current().GetClocks().Ticks(); }
  static DeviceTime Now() { return Engine::Current().GetClocks().DeviceNow(); }
};

}  // namespace engine
