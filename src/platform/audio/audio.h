#pragma once

namespace engine {

class AudioSource;
class Trace;
struct AudioClip;

// What makes sound: the window build mixes voices; headless has no backend and the trace
// records are the whole effect. Called at once from the source's calls, on the main thread.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // A new voice of clip on source: layered when oneShot, else replacing the source's voices.
  virtual void Play(const AudioSource& source, const AudioClip& clip, bool oneShot) = 0;
  // Ends every voice of source.
  virtual void Stop(const AudioSource& source) = 0;
  virtual void SetMute(const AudioSource& source, bool muted) = 0;
  virtual void SetMasterVolume(float volume) = 0;
};

// The runtime's audio: the master volume and the backend in use. Calls act at once.
class Audio {
 public:
  float masterVolume() const { return masterVolume_; }
  // Clamped to [0, 1]; writes a `volume` trace record on every call, changed or not.
  void SetMasterVolume(float volume);

  // Not owned; the backend must outlive its use. A new backend is given the master volume.
  void SetBackend(AudioBackend* backend);
  AudioBackend* backend() const { return backend_; }

  // Runtime side: where the volume records go.
  void SetTrace(Trace* trace) { trace_ = trace; }

 private:
  float masterVolume_ = 1.0f;
  AudioBackend* backend_ = nullptr;
  Trace* trace_ = nullptr;
};

}  // namespace engine
