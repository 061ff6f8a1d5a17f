#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace engine::sdl {

// Sound through SDL_mixer: every clip is synthesized at start from assets/audio/clips.json
// and played by its name. Without an audio device it is not ready and the game runs silent.
class MixerAudio : public AudioBackend {
 public:
  MixerAudio();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool ready() const { return open_; }

  void Play(const AudioSource& source, const AudioClip& clip, bool oneShot) override;
  void Stop(const AudioSource& source) override;
  void SetMute(const AudioSource& source, bool muted) override;
  void SetMasterVolume(float volume) override;

 private:
  struct Sound {
    std::vector<std::int16_t> samples;  // mono frames at synth::kRate
    Mix_Chunk* chunk = nullptr;
  };
  struct Voice {
    const AudioSource* source;
    Mix_Chunk* chunk;
  };
  void Load();

  bool open_ = false;
  std::map<std::string, Sound> sounds_;
  std::vector<Voice> voices_;  // by channel
};

}  // namespace engine::sdl
