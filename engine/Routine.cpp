/*
 * Coroutine side of the timed routines. Each awaitable writes what it waits for into the
 * RoutineState being resumed, and the scheduler reads that record later to decide when to go on.
 * Nested routines hand control straight down into the awaited routine and back to the caller when
 * it ends, with `leaf` kept on the innermost one.
 */
#include "engine/Routine.h"

#include <exception>

#include "engine/Log.h"
#include "engine/RoutineScheduler.h"

namespace engine {
namespace {

RoutineState& CurrentOrWarn() {
  // Its scheduler stays null, so the awaitables skip reading frame numbers and time.
  static RoutineState orphan;
  if (auto* s = RoutineScheduler::Current()) return *s;
  Log::Warning("routine awaited outside the scheduler; it will not resume");
  return orphan;
}

}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto cont = h.promise().continuation;
  // A root routine has no caller to go back to; the no-op handle returns control to whoever called
  // resume, here RoutineScheduler::Resume.
  if (!cont) return std::noop_coroutine();
  if (auto* s = RoutineScheduler::Current()) s->leaf = cont;
  return cont;
}

void Routine::promise_type::unhandled_exception() {
  try {
    // The exception ends here. The failed routine then completes like any other, so a caller
    // awaiting it goes on after its co_await.
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Error(std::string("routine failed: ") + e.what());
  } catch (...) {
    Log::Error("routine failed");
  }
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> caller) noexcept {
  handle_.promise().continuation = caller;
  // Must be set before the transfer: if the inner routine waits, the scheduler has to resume that
  // one and not the caller.
  if (auto* s = RoutineScheduler::Current()) s->leaf = handle_;
  return handle_;
}

bool RoutineHandle::Running() const {
  auto s = state_.lock();
  return s && !s->finished && !s->stopped;
}

void NextFrame::await_suspend(std::coroutine_handle<>) const {
  auto& s = CurrentOrWarn();
  s.wait = RoutineState::Wait::Frame;
  // Resuming needs a greater number, so a wait set in frame 10 ends in frame 11 at the earliest.
  if (s.scheduler) s.waitMark = s.scheduler->FrameNumber();
}

void NextPhysicsStep::await_suspend(std::coroutine_handle<>) const {
  auto& s = CurrentOrWarn();
  s.wait = RoutineState::Wait::PhysicsStep;
  if (s.scheduler) s.waitMark = s.scheduler->StepNumber();
}

void WaitSeconds::await_suspend(std::coroutine_handle<>) const {
  auto& s = CurrentOrWarn();
  s.wait = RoutineState::Wait::Seconds;
  if (s.scheduler) {
    s.waitMark = s.scheduler->FrameNumber();
    s.waitUntilTime = s.scheduler->Now() + seconds;
  }
}

void WaitUntil::await_suspend(std::coroutine_handle<>) {
  auto& s = CurrentOrWarn();
  s.wait = RoutineState::Wait::Until;
  s.condition = std::move(*condition_);
  delete std::exchange(condition_, nullptr);
  if (s.scheduler) s.waitMark = s.scheduler->FrameNumber();
}

}  // namespace engine
