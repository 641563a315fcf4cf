/*
 * Runs the game loop: a frame advances the game clock, then drives hooks, scene and routines in a
 * fixed order. Physics catches up in fixed steps inside the frame, and GameTime reports the step's
 * own time meanwhile. A new engine becomes the current one and its destructor puts the previous
 * one back, so nested engines must end in reverse order.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/Log.h"

namespace engine {
namespace {
Engine* current = nullptr;
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Engine::Engine(EngineConfig config) : config_(config), random_(config.seed), observed_(config.observed) {
  previous_ = current;
  current = this;
  routines_ = std::make_unique<RoutineScheduler>([this] { return GameTime(); }, [this] { return frameCount_; },
                                                 [this] { return stepCount_; });
  scene_ = std::make_unique<Scene>(*this);
}

Engine::~Engine() {
  // The scene goes first, while the scheduler that components reach through the engine still
  // exists.
  scene_.reset();
  routines_.reset();
  if (current == this) current = previous_;
}

Engine& Engine::Current() {
  if (!current) {
    Log::Error("no engine is running");
    std::abort();
  }
  return *current;
}

Engine* Engine::CurrentOrNull() { return current; }

double Engine::GameTime() const { return inPhysicsStep_ ? fixedTime_ : clocks_.GameTime(); }

Engine::HookId Engine::AddHook(Phase phase, std::function<void()> hook) {
  auto& list = hooks_[static_cast<std::size_t>(phase)];
  // Each hook has its own heap block, so a running hook may add others without being moved itself.
  list.push_back(std::make_unique<Hook>(Hook{nextHook_, std::move(hook)}));
  if (!list.back()->call) list.back()->removed = true;
  return nextHook_++;
}

void Engine::RemoveHook(HookId id) {
  for (auto& list : hooks_)
    for (auto& h : list)
      if (h->id == id && !h->removed) {
        // Only marked here: erasing would shift the list under a RunHooks pass that is under way.
        h->removed = true;
        hooksRemoved_ = true;
      }
}

void Engine::RunHooks(Phase phase) {
  auto& list = hooks_[static_cast<std::size_t>(phase)];
  // The count is taken up front, so a hook added during the pass waits for the phase's next run.
  for (std::size_t i = 0, n = list.size(); i < n; ++i) {
    Hook& hook = *list[i];
    if (!hook.removed) hook.call();
  }
}

void Engine::Frame() { Frame(FrameDuration()); }

void Engine::Frame(double dt) {
  if (dt < 0) dt = 0;
  ++frameCount_;
  frameDelta_ = dt;
  clocks_.AdvanceGameTime(dt);
  RunHooks(Phase::FrameStart);

  scene_->RunStarts();
  // With a physicsStep of 0.02, a first frame of 0.05 runs steps at 0.02 and 0.04 and leaves 0.01
  // for the next frame. The epsilon keeps rounding from delaying a step that is due.
  while (fixedTime_ + config_.physicsStep <= clocks_.GameTime() + kTimeEpsilon) {
    fixedTime_ += config_.physicsStep;
    ++stepCount_;
    inPhysicsStep_ = true;
    RunHooks(Phase::PhysicsStep);
    scene_->FixedUpdateAll(observed_);
    routines_->ResumePhysicsStep();
    inPhysicsStep_ = false;
    scene_->RunStarts();
  }

  scene_->UpdateAll(observed_);
  routines_->ResumeFrame();
  RunHooks(Phase::LateFrame);
  scene_->ProcessDestroyQueue(clocks_.GameTime());
  RunHooks(Phase::EndOfFrame);
  RunHooks(Phase::Render);
  if (std::exchange(hooksRemoved_, false))
    for (auto& list : hooks_) std::erase_if(list, [](auto& h) { return h->removed; });
}

void Engine::RunFor(double seconds) {
  // A frame runs only if it fits whole: 1 second of 0.3 second frames gives three.
  const double end = clocks_.GameTime() + seconds;
  while (!quit_ && clocks_.GameTime() + FrameDuration() <= end + 1e-6) Frame();
}

void Engine::SetObserved(bool observed) {
  if (observed_ == observed) return;
  observed_ = observed;
  if (!observed)
    unobservedSince_ = clocks_.GameTime();
  else
    scene_->ResumeVisuals(clocks_.GameTime() - unobservedSince_);
}

void Engine::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  scene_->BroadcastPause(paused);
}

void Engine::Quit() {
  if (quit_) return;
  // Set before the broadcast, so a handler that calls Quit again returns at once.
  quit_ = true;
  scene_->BroadcastQuit();
}

}  // namespace engine
