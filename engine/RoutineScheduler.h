#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Handle.h"
#include "engine/Routine.h"

namespace engine {

class Component;

struct RoutineState {
  enum class Wait { None, Frame, Seconds, Until, PhysicsStep };

  uint64_t id = 0;
  RoutineScheduler* scheduler = nullptr;
  Component* owner = nullptr;
  Routine::Handle root{};
  std::coroutine_handle<> leaf{};
  Wait wait = Wait::None;
  int64_t waitMark = 0;  // frame or step number the wait was set on
  double waitUntilTime = 0;
  std::function<bool()> condition;
  bool running = false;
  bool finished = false;
  bool stopped = false;
};

struct DelayedCall {
  uint64_t id = 0;
  Component* owner = nullptr;
  double due = 0;
  std::function<void()> call;
  bool cancelled = false;
};

// Owns every running routine and delayed call; resumes them from the loop.
class RoutineScheduler {
 public:
  RoutineScheduler(std::function<double()> now, std::function<int64_t()> frame, std::function<int64_t()> step);
  ~RoutineScheduler();

  // Runs the routine at once up to its first wait.
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAll(const Component* owner);
  std::size_t RunningCount() const;

  uint64_t Delay(Component* owner, double seconds, std::function<void()> call);
  void Cancel(uint64_t id);
  void CancelAll(const Component* owner);
  bool IsPending(uint64_t id) const;
  bool AnyPending(const Component* owner) const;

  // Loop entry points.
  void ResumeFrame();
  void ResumePhysicsStep();

  // Used by the awaitables: the routine being resumed right now.
  static RoutineState* Current();
  double Now() const { return now_(); }
  int64_t FrameNumber() const { return frame_(); }
  int64_t StepNumber() const { return step_(); }

 private:
  void Resume(RoutineState& state);
  void Reap();
  void Kill(RoutineState& state);

  std::function<double()> now_;
  std::function<int64_t()> frame_;
  std::function<int64_t()> step_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<DelayedCall> delayed_;
  uint64_t nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
