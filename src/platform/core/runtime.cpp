/*
 * Owns the single engine runtime and drives each frame in a fixed order: clocks, physics steps,
 * first-frame and frame hooks, delayed calls, routines, animation, rendering, then removal of
 * destroyed objects. Creating a second runtime, or asking for one that does not exist, aborts the
 * process.
 */
#include "platform/core/runtime.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/scene.h"
#include "platform/prefs/memory_store.h"

namespace engine {

namespace {
Runtime* current = nullptr;
constexpr double kClockSlack = 1e-9;
}  // namespace

Runtime::Runtime(std::uint64_t seed) : random_(seed), prefs_(std::make_unique<MemoryStore>()) {
  if (current != nullptr) {
    std::fprintf(stderr, "error: a second engine runtime was created while one exists\n");
    std::abort();
  }
  current = this;
  // The callbacks capture this, so the runtime must stay at one address for as long as they are in
  // use.
  trace_.SetClock([this] { return time_.realtime(); }, [this] { return frame_; });
  time_.SetTimeScaleListener([this](float scale) {
    trace_.Emit("timeScale", {{"value", TraceNumber(scale)}});
  });
  prefs_->SetTrace(&trace_);
  audio_.SetTrace(&trace_);
}

Runtime::~Runtime() {
  scene_.reset();  // unload hooks still see the runtime
  current = nullptr;
}

Runtime& Runtime::Get() {
  if (current == nullptr) {
    std::fprintf(stderr, "error: the engine runtime was used before it was created\n");
    std::abort();
  }
  return *current;
}

bool Runtime::Exists() { return current != nullptr; }

Scene& ActiveScene() {
  Scene* scene = Runtime::Get().scene();
  if (scene == nullptr) {
    std::fprintf(stderr, "error: no scene is loaded\n");
    std::abort();
  }
  return *scene;
}

void Runtime::SetPrefs(std::unique_ptr<SettingsStore> store) {
  prefs_ = std::move(store);
  prefs_->SetTrace(&trace_);
}

Scene& Runtime::LoadScene(std::unique_ptr<Scene> scene) {
  // The old scene is torn down completely before the new one takes its place.
  scene_.reset();
  scene_ = std::move(scene);
  physicsAccumulator_ = 0.0;
  // Emitted before FinishLoad, so this record comes ahead of those written by the new scene's
  // creation hooks.
  trace_.Emit("scene", {{"name", scene_->name()}});
  scene_->FinishLoad();
  return *scene_;
}

void Runtime::Frame(double realFrameTime, const std::function<void()>& render) {
  ++frame_;
  const double scaledFrameTime = time_.BeginFrame(realFrameTime);
  Scene* scene = scene_.get();
  if (scene == nullptr) return;
  RunPhysicsSteps(scaledFrameTime);
  scene->RunFirstFrameHooks();
  scene->RunFrameHooks();
  scene->RunDelayedCalls(time_.time(), time_.realtime());
  scene->RunRoutines(time_.time(), time_.realtime(), frame_);
  scene->RunAnimation(time_.deltaTime());
  if (render) render();
  scene->RemoveDestroyed();
}

void Runtime::RunPhysicsSteps(double scaledFrameTime) {
  physicsAccumulator_ += scaledFrameTime;
  // Whole steps are taken and the rest is carried over: 0.05 s gives two steps of 0.02 and leaves
  // 0.01 for the next frame. The slack can leave the remainder a hair below zero, which the next
  // frame evens out.
  while (physicsAccumulator_ + kClockSlack >= Time::kPhysicsStep) {
    physicsAccumulator_ -= Time::kPhysicsStep;
    time_.SetInPhysicsStep(true);
    scene_->RunPhysicsStep();
    time_.SetInPhysicsStep(false);
  }
}

}  // namespace engine
