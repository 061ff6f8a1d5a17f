#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"

namespace engine {

class Scene;

// The ground of the engine's context for one run of the application (or one test): clocks,
// random draws, trace, the active scene and the frame loop. It knows nothing of the layers
// above it; engine::Runtime (platform/app/runtime.h) builds on it and adds the input state,
// audio, the settings store and the application services.
//
// One frame, in order (Frame below is the only place that sequences it):
//   1. input: the backend has written this frame's input state before Frame is called;
//   2. physics steps: scaled frame time is added to an accumulator; for every whole step
//      (0.02 s) the physics-step hooks run, then rigid bodies, then contacts and their hooks,
//      with the frame time reading 0.02; at time scale 0 no step runs;
//   3. first-frame hooks of behaviours created since the last frame and now active;
//   4. every-frame hooks of active, enabled behaviours;
//   5. delayed calls that are due, in due order;
//   6. routines whose wait is over;
//   7. animators, clip players and tweens;
//   8. render and interface (the backend, after Frame returns);
//   9. objects destroyed during the frame are removed;
//  10. the layers above the core finish the frame (EndFrame: the runtime commits the
//      settings written during the frame, then an asynchronous scene load advances and may
//      replace the scene).
class CoreRuntime {
 public:
  explicit CoreRuntime(std::uint64_t seed = 1);
  CoreRuntime(const CoreRuntime&) = delete;
  CoreRuntime& operator=(const CoreRuntime&) = delete;
  virtual ~CoreRuntime();

  // The core of the runtime of this process; there is exactly one at a time.
  static CoreRuntime& Get();
  static bool Exists();

  Time& time() { return time_; }
  Random& random() { return random_; }
  Trace& trace() { return trace_; }

  // Makes scene the active one (the previous one is unloaded), writes a scene record and
  // finishes its loading, which runs the creation hooks.
  Scene& LoadScene(std::unique_ptr<Scene> scene);
  Scene* scene() { return scene_.get(); }

  // Runs one frame of realFrameTime seconds: steps 2 to 10 above, with render as step 8.
  void Frame(double realFrameTime, const std::function<void()>& render = {});
  long long frame() const { return frame_; }

 protected:
  // Before step 2 of every frame, with the frame's real time: the input state is complete.
  virtual void BeginFrame(double /*realFrameTime*/) {}
  // Step 10 of every frame, also while no scene is loaded.
  virtual void EndFrame() {}
  // Unloads the scene while the derived parts still exist (their destructor calls it first).
  void UnloadScene();

 private:
  void RunScene(double scaledFrameTime, const std::function<void()>& render);
  void RunPhysicsSteps(double scaledFrameTime);

  Time time_;
  Random random_;
  Trace trace_;
  std::unique_ptr<Scene> scene_;
  double physicsAccumulator_ = 0.0;
  long long frame_ = 0;
};

// Short ways to the core's parts, for behaviours.
inline Time& GameTime() { return CoreRuntime::Get().time(); }
inline Random& Rng() { return CoreRuntime::Get().random(); }
Scene& ActiveScene();

}  // namespace engine
