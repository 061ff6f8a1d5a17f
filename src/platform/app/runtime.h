#pragma once

#include <cstdint>
#include <memory>

#include "platform/app/application.h"
#include "platform/audio/audio.h"
#include "platform/core/core_runtime.h"
#include "platform/input/input.h"
#include "platform/input/recorder.h"
#include "platform/prefs/settings_store.h"

namespace engine {

// The engine's context for one run of the application (or one test): the core's clocks,
// random draws, trace, active scene and frame loop (CoreRuntime), composed here with the
// layers above the core: the input state, audio, the settings store and the application
// services. The frame order is written in core_runtime.h.
class Runtime : public CoreRuntime {
 public:
  explicit Runtime(std::uint64_t seed = 1);
  ~Runtime() override;

  // The runtime of this process; there is exactly one at a time.
  static Runtime& Get();
  static bool Exists();

  Input& input() { return input_; }
  App& app() { return app_; }
  Audio& audio() { return audio_; }
  SettingsStore& prefs() { return *prefs_; }
  // Keeps the launch's input for replay files (inactive until started).
  Recorder& recorder() { return recorder_; }
  // The store that was in place is committed first, so no write is lost with it.
  void SetPrefs(std::unique_ptr<SettingsStore> store);

 protected:
  // The frame's input goes to the recorder.
  void BeginFrame(double realFrameTime) override;
  // Commits the settings written during the frame (see SettingsStore::Commit), then advances
  // the asynchronous scene load, which may replace the scene; a run that ended in the frame
  // is then written as a replay file.
  void EndFrame() override;

 private:
  Input input_;
  Recorder recorder_;
  App app_;
  Audio audio_;
  std::unique_ptr<SettingsStore> prefs_;
};

// Short ways to the runtime's parts, for behaviours.
inline Input& GameInput() { return Runtime::Get().input(); }
inline SettingsStore& Prefs() { return Runtime::Get().prefs(); }
inline App& Application() { return Runtime::Get().app(); }
inline Audio& GameAudio() { return Runtime::Get().audio(); }
inline Recorder& GameRecorder() { return Runtime::Get().recorder(); }

}  // namespace engine
