/*
 * Keeps the process's single runtime and drives its scene frame by frame. Frame advances the
 * clock, then the scene goes through physics steps, hooks, delayed calls, routines, animation,
 * drawing and removal in that fixed order. ActiveScene and Get abort when there is nothing to
 * return, so Exists is the way to ask for a runtime first.
 */
#include "platform/core/core_runtime.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/scene.h"

namespace engine {

namespace {
CoreRuntime* current = nullptr;
// Repeated subtraction can leave the remainder a hair under 0.02, and without this slack that step
// would slip to the next frame.
constexpr double kClockSlack = 1e-9;
}  // namespace

CoreRuntime::CoreRuntime(std::uint64_t seed) : random_(seed) {
  if (current != nullptr) {
    std::fprintf(stderr, "error: a second engine runtime was created while one exists\n");
    std::abort();
  }
  current = this;
  trace_.SetClock([this] { return time_.realtime(); }, [this] { return frame_; });
  time_.SetTimeScaleListener([this](float scale) {
    trace_.Emit("timeScale", {{"value", TraceNumber(scale)}});
  });
}

CoreRuntime::~CoreRuntime() {
  // Runs while current is still set, so scene teardown can call Get().
  UnloadScene();
  current = nullptr;
}

void CoreRuntime::UnloadScene() { scene_.reset(); }

CoreRuntime& CoreRuntime::Get() {
  if (current == nullptr) {
    std::fprintf(stderr, "error: the engine runtime was used before it was created\n");
    std::abort();
  }
  return *current;
}

bool CoreRuntime::Exists() { return current != nullptr; }

Scene& ActiveScene() {
  Scene* scene = CoreRuntime::Get().scene();
  if (scene == nullptr) {
    std::fprintf(stderr, "error: no scene is loaded\n");
    std::abort();
  }
  return *scene;
}

Scene& CoreRuntime::LoadScene(std::unique_ptr<Scene> scene) {
  scene_.reset();
  scene_ = std::move(scene);
  // Time left over from the old scene must not trigger a physics step in the new one.
  physicsAccumulator_ = 0.0;
  trace_.Emit("scene", {{"name", scene_->name()}});
  scene_->FinishLoad();
  return *scene_;
}

void CoreRuntime::Frame(double realFrameTime, const std::function<void()>& render) {
  BeginFrame(realFrameTime);
  ++frame_;
  const double scaledFrameTime = time_.BeginFrame(realFrameTime);
  if (scene_ != nullptr) RunScene(scaledFrameTime, render);
  EndFrame();
}

void CoreRuntime::RunScene(double scaledFrameTime, const std::function<void()>& render) {
  Scene* scene = scene_.get();
  RunPhysicsSteps(scaledFrameTime);
  scene->RunFirstFrameHooks();
  scene->RunFrameHooks();
  scene->RunDelayedCalls(time_.time(), time_.realtime());
  scene->RunRoutines(time_.time(), time_.realtime(), frame_);
  scene->RunAnimation(time_.deltaTime());
  if (render) render();
  scene->RemoveDestroyed();
}

// A frame of 0.05 s runs two steps of 0.02 and carries 0.01 over.
void CoreRuntime::RunPhysicsSteps(double scaledFrameTime) {
  physicsAccumulator_ += scaledFrameTime;
  while (physicsAccumulator_ + kClockSlack >= Time::kPhysicsStep) {
    physicsAccumulator_ -= Time::kPhysicsStep;
    time_.SetInPhysicsStep(true);
    scene_->RunPhysicsStep();
    time_.SetInPhysicsStep(false);
  }
}

}  // namespace engine
