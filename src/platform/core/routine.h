#pragma once

#include <cstdint>
#include <exception>
#include <utility>
#include "platform/core/coroutine.h"

namespace engine {

// A timed routine: a coroutine owned by a behaviour that waits between its steps.
//
//   engine::Routine Countdown() {
//     for (int i = 3; i > 0; --i) { Show(i); co_await engine::Wait(1.0); }
//   }
//   StartRoutine(Countdown());
//
// The body runs at once up to its first wait when it is started. A wait resumes, at the
// earliest, in a later frame's routine step. Hiding or destroying the owner's object ends
// every routine of the owner; StopRoutine ends one.
class Routine {
 public:
  enum class WaitKind { kScaled, kRealtime, kNextFrame };

  struct promise_type {
    WaitKind waitKind = WaitKind::kNextFrame;
    double waitUntil = 0.0;
    long long suspendedFrame = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// Awaitable of one wait.
struct RoutineWait {
  Routine::WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const;
  void await_resume() const noexcept {}
};

// Waits seconds of scaled time: stands still while the time scale is 0.
inline RoutineWait Wait(double seconds) { return {Routine::WaitKind::kScaled, seconds}; }
// Waits seconds of real time, whatever the time scale.
inline RoutineWait WaitRealtime(double seconds) { return {Routine::WaitKind::kRealtime, seconds}; }
// Resumes in the next frame's routine step.
inline RoutineWait NextFrame() { return {Routine::WaitKind::kNextFrame, 0.0}; }

// Identifies a started routine; a default handle refers to none.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace engine
