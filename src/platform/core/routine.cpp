/*
 * Owns a coroutine frame until Release hands it on, and records in the promise when a suspended
 * routine may continue.
 */
#include "platform/core/routine.h"

#include "platform/core/core_runtime.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    // Emptying other leaves a single owner, so the frame is destroyed once.
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void RoutineWait::await_suspend(Routine::Handle handle) const {
  CoreRuntime& runtime = CoreRuntime::Get();
  auto& promise = handle.promise();
  promise.waitKind = kind;
  // Recorded for every kind, so that even a zero-second wait can be held until a later frame.
  promise.suspendedFrame = runtime.frame();
  switch (kind) {
    case Routine::WaitKind::kScaled: promise.waitUntil = runtime.time().time() + seconds; break;
    case Routine::WaitKind::kRealtime:
      promise.waitUntil = runtime.time().realtime() + seconds;
      break;
    case Routine::WaitKind::kNextFrame: promise.waitUntil = 0.0; break;
  }
}

}  // namespace engine
