#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineState;

// A timed routine: a coroutine that waits with `co_await NextFrame{}`,
// `co_await WaitSeconds{s}`, `co_await WaitUntil{pred}`, `co_await NextPhysicsStep{}`
// or `co_await OtherRoutine()` (runs it to completion first).
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine from another runs it inside the caller's timeline.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept;
  void await_resume() const noexcept {}

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_{};
};

// Handle to a running routine; empty once it finished or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
  bool Running() const;
  explicit operator bool() const { return Running(); }
  std::shared_ptr<RoutineState> Lock() const { return state_.lock(); }
  friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
    return !a.state_.owner_before(b.state_) && !b.state_.owner_before(a.state_);
  }

 private:
  std::weak_ptr<RoutineState> state_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const noexcept {}
};

struct NextPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const noexcept {}
};

// Waits in game time; checked once a frame.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const noexcept {}
};

// Checked once a frame, from the next frame on.
//
// GCC 12 destroys temporaries inside a co_await operand twice. So the condition
// is kept behind a pointer that is handed over (and nulled) when awaited, and a
// closure written in place must capture only trivially destructible things
// (this, references, numbers). To capture more, build a named std::function
// first and pass that.
class WaitUntil {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, std::function<bool()>> &&
                                              std::is_invocable_r_v<bool, F&>>>
  WaitUntil(F condition) : condition_(new std::function<bool()>(std::move(condition))) {
    static_assert(std::is_trivially_destructible_v<F>,
                  "capture only pointers, references and numbers here, or pass a named std::function");
  }
  explicit WaitUntil(const std::function<bool()>& condition) : condition_(new std::function<bool()>(condition)) {}
  WaitUntil(const WaitUntil&) = delete;
  WaitUntil& operator=(const WaitUntil&) = delete;
  ~WaitUntil() { delete std::exchange(condition_, nullptr); }

  bool await_ready() const { return !*condition_ || (*condition_)(); }
  void await_suspend(std::coroutine_handle<>);
  void await_resume() const noexcept {}

 private:
  std::function<bool()>* condition_;
};

}  // namespace engine
