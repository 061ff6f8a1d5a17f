#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/application.h"
#include "platform/audio/audio.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/input/input.h"
#include "platform/prefs/settings_store.h"

namespace engine {

class Scene;

// The engine's context for one run of the application (or one test): clocks, input, random
// draws, trace, audio, settings store, application services and the active scene.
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
//   9. objects destroyed during the frame are removed.
class Runtime {
 public:
  explicit Runtime(std::uint64_t seed = 1);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // The runtime of this process; there is exactly one at a time.
  static Runtime& Get();
  static bool Exists();

  Time& time() { return time_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  Trace& trace() { return trace_; }
  App& app() { return app_; }
  Audio& audio() { return audio_; }
  SettingsStore& prefs() { return *prefs_; }
  void SetPrefs(std::unique_ptr<SettingsStore> store);

  // Makes scene the active one (the previous one is unloaded), writes a scene record and
  // finishes its loading, which runs the creation hooks.
  Scene& LoadScene(std::unique_ptr<Scene> scene);
  Scene* scene() { return scene_.get(); }

  // Runs one frame of realFrameTime seconds: steps 2 to 9 above, with render as step 8.
  void Frame(double realFrameTime, const std::function<void()>& render = {});
  long long frame() const { return frame_; }

 private:
  void RunPhysicsSteps(double scaledFrameTime);

  Time time_;
  Input input_;
  Random random_;
  Trace trace_;
  App app_;
  Audio audio_;
  std::unique_ptr<SettingsStore> prefs_;
  std::unique_ptr<Scene> scene_;
  double physicsAccumulator_ = 0.0;
  long long frame_ = 0;
};

// Short ways to the runtime's parts, for behaviours.
inline Time& GameTime() { return Runtime::Get().time(); }
inline Input& GameInput() { return Runtime::Get().input(); }
inline Random& Rng() { return Runtime::Get().random(); }
inline SettingsStore& Prefs() { return Runtime::Get().prefs(); }
inline App& Application() { return Runtime::Get().app(); }
inline Audio& GameAudio() { return Runtime::Get().audio(); }
Scene& ActiveScene();

}  // namespace engine
