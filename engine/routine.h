// Routines: timed sequences written as C++20 coroutines, owned by a component and run by the world.
//
//   engine::Routine Blink(Image* img) {
//     img->SetEnabled(false);            // runs inside StartRoutine
//     co_await engine::WaitForSeconds(0.5f);
//     img->SetEnabled(true);              // a later frame
//   }
//   StartRoutine(Blink(img));
//
// Every wait resumes at the earliest in the next frame, after the per-frame updates.
//
// GCC 12 can destroy the captures of a lambda written inside a co_await expression twice. Name the
// awaiter instead of awaiting a temporary that holds a capturing lambda:
//   engine::WaitUntil ready([op] { return op->isDone; });
//   co_await ready;
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/coroutine.h"

namespace engine {

struct RoutineTask;

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    coro::Transfer await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineTask* task = nullptr;
    coro::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() noexcept;
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }
  bool done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }

  // Awaiting a routine runs it as part of the awaiting one, which continues when it ends.
  struct ChildAwaiter {
    Routine& child;
    bool await_ready() noexcept { return child.done(); }
    coro::Transfer await_suspend(Handle parent) noexcept;
    void await_resume() noexcept {}
  };
  ChildAwaiter operator co_await() & { return {*this}; }
  ChildAwaiter operator co_await() && { return {*this}; }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// What a suspended routine waits for; filled by the awaiters below.
struct RoutineWait {
  enum class Kind { NextFrame, Seconds, Until } kind = Kind::NextFrame;
  double until = 0;                 // game time, for Seconds
  std::function<bool()> condition;  // for Until
  long long frame = 0;              // frame in which the wait began
};

// Suspends for `seconds` of game time (scaled; stands still while the game is paused).
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() noexcept {}
};

// Suspends until `condition` is true; it is tested once per frame after the per-frame updates.
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() noexcept {}
};

// Suspends until the next frame.
struct NextFrame {
  bool await_ready() noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() noexcept {}
};

}  // namespace engine
