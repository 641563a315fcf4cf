/*
 * Decides at each frame and physics step which suspended routines go on and which delayed calls
 * run. Start runs a routine up to its first wait, then ResumeFrame and ResumePhysicsStep compare
 * the recorded wait with the clock and counters. Routines and calls may start or stop others in
 * the middle of a pass, so finished entries stay in their vectors until Reap at the end of the
 * outermost frame pass.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>

namespace engine {
namespace {
// Set only while Resume is on the stack. Resume saves and restores it, so a routine that starts
// another is current again once the inner one waits.
thread_local RoutineState* current = nullptr;
// Frame times add up in floating point; a wait due "now" must not slip a frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

RoutineScheduler::RoutineScheduler(std::function<double()> now, std::function<int64_t()> frame,
                                   std::function<int64_t()> step)
    : now_(std::move(now)), frame_(std::move(frame)), step_(std::move(step)) {}

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : routines_) Kill(*s);
}

RoutineState* RoutineScheduler::Current() { return current; }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  auto state = std::make_shared<RoutineState>();
  state->id = nextId_++;
  state->scheduler = this;
  state->owner = owner;
  // The state takes over the coroutine frame from the Routine; from here on Kill is what destroys
  // it.
  state->root = routine.Release();
  state->leaf = state->root;
  // An empty routine is never listed. Its state dies with this call, so the returned handle
  // reports not running.
  if (!state->root) {
    state->finished = true;
    return RoutineHandle(state);
  }
  routines_.push_back(state);
  RoutineHandle handle(state);
  // Keeps a ResumeFrame called from inside the routine from reaping while this one is still on the
  // stack.
  ++depth_;
  Resume(*state);
  --depth_;
  return handle;
}

void RoutineScheduler::Kill(RoutineState& state) {
  state.stopped = true;
  state.finished = true;
  if (state.root) {
    // The root is taken out first: destructors run by destroy() may call Stop again, and must find
    // nothing left to destroy. Routines held in the root's frame go with it.
    auto root = std::exchange(state.root, {});
    state.leaf = {};
    root.destroy();
  }
}

void RoutineScheduler::Resume(RoutineState& state) {
  if (state.finished || state.stopped || state.running) return;
  RoutineState* previous = current;
  current = &state;
  state.running = true;
  // Cleared before resuming, because the next awaitable fills in the wait during resume().
  // Clearing it afterwards would wipe that new wait.
  state.wait = RoutineState::Wait::None;
  state.condition = nullptr;
  state.leaf.resume();
  state.running = false;
  current = previous;
  if (state.root && state.root.done()) state.finished = true;
  // A routine stopped while it ran was only flagged; now that it is suspended, its frame can be
  // destroyed.
  if (state.finished || state.stopped) Kill(state);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  auto state = handle.Lock();
  if (!state) return;
  state->stopped = true;
  // Destroying a coroutine that is executing is undefined, so one that stops itself runs on to its
  // next wait and Resume kills it there.
  if (!state->running) Kill(*state);
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (auto& s : routines_) {
    if (s->owner != owner || s->finished) continue;
    s->stopped = true;
    if (!s->running) Kill(*s);
  }
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->finished && !s->stopped; }));
}

uint64_t RoutineScheduler::Delay(Component* owner, double seconds, std::function<void()> call) {
  DelayedCall d;
  d.id = nextId_++;
  d.owner = owner;
  d.due = now_() + seconds;
  d.call = std::move(call);
  delayed_.push_back(std::move(d));
  return delayed_.back().id;
}

void RoutineScheduler::Cancel(uint64_t id) {
  // Only flagged: erasing would shift the entries under the loop in ResumeFrame.
  for (auto& d : delayed_)
    if (d.id == id) d.cancelled = true;
}

void RoutineScheduler::CancelAll(const Component* owner) {
  for (auto& d : delayed_)
    if (d.owner == owner) d.cancelled = true;
}

bool RoutineScheduler::IsPending(uint64_t id) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [id](auto& d) { return d.id == id && !d.cancelled; });
}

bool RoutineScheduler::AnyPending(const Component* owner) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [owner](auto& d) { return d.owner == owner && !d.cancelled; });
}

// The states stay owned by `routines_` until Reap, which waits for the
// outermost pass, so plain pointers are safe while routines start routines.
void RoutineScheduler::ResumeFrame() {
  ++depth_;
  const int64_t frame = frame_();
  const double now = now_();
  // The count is fixed up front, as routines started during the pass have already run to their
  // first wait. Indexing survives the vector growing.
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineState* state = routines_[i].get();
    if (state->finished || state->stopped || state->running) continue;
    bool ready = false;
    switch (state->wait) {
      case RoutineState::Wait::None:
        ready = true;
        break;
      case RoutineState::Wait::Frame:
        ready = frame > state->waitMark;
        break;
      case RoutineState::Wait::Seconds:
        // Ten frames of 0.1 add up to 0.9999999999999999, so without the epsilon a one second wait
        // from 0 would need an eleventh frame.
        ready = frame > state->waitMark && now + kTimeEpsilon >= state->waitUntilTime;
        break;
      case RoutineState::Wait::Until:
        ready = frame > state->waitMark && (!state->condition || state->condition());
        break;
      case RoutineState::Wait::PhysicsStep:
        break;
    }
    if (ready) Resume(*state);
  }
  // Counted after the routines ran, so a zero delay they asked for can still run in this pass; one
  // asked for by a delayed call waits for the next.
  for (std::size_t i = 0, n = delayed_.size(); i < n; ++i) {
    if (delayed_[i].cancelled || now + kTimeEpsilon < delayed_[i].due) continue;
    // Marked before the call runs, so IsPending is already false inside it and a nested pass
    // cannot run it twice.
    delayed_[i].cancelled = true;
    auto call = std::move(delayed_[i].call);  // the vector may grow while it runs
    if (call) call();
  }
  --depth_;
  if (depth_ == 0) Reap();
}

void RoutineScheduler::ResumePhysicsStep() {
  ++depth_;
  const int64_t step = step_();
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineState* state = routines_[i].get();
    // Resume itself skips routines that are finished, stopped or running. Nothing is reaped here;
    // that is left to the next outermost ResumeFrame.
    if (state->wait == RoutineState::Wait::PhysicsStep && step > state->waitMark) Resume(*state);
  }
  --depth_;
}

void RoutineScheduler::Reap() {
  std::erase_if(routines_, [](auto& s) { return s->finished; });
  // Calls that have run carry the cancelled mark too, so this drops both kinds.
  std::erase_if(delayed_, [](auto& d) { return d.cancelled; });
}

}  // namespace engine
