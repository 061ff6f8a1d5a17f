#include "platform/backend/sdl/mixer_audio.h"

#include <SDL.h>

#include <fmt/format.h>

#include <utility>

#include "platform/app/application.h"
#include "platform/app/files.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"

namespace engine::sdl {

namespace {

constexpr int kChannels = 32;  // at start; doubled whenever every channel is busy
// Every clip is synthesized in mono: the mixer works in mono and the device spreads it to its
// speakers, so each clip is kept once, as rendered.
constexpr int kOutputChannels = 1;

int VolumeOf(const AudioSource& source, bool muted) {
  return muted ? 0 : static_cast<int>(std::clamp(source.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME);
}

}  // namespace

MixerAudio::MixerAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      // No changes allowed: SDL converts to what the device plays, so the clips' samples are
      // always in the format they were rendered in.
      Mix_OpenAudioDevice(synth::kRate, AUDIO_S16SYS, kOutputChannels, 1024, nullptr, 0) != 0) {
    Log::Warning(fmt::format("audio: no sound device ({}); playing silent", Mix_GetError()));
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  voices_.assign(kChannels, {nullptr, nullptr});
  Load();
}

MixerAudio::~MixerAudio() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [name, sound] : sounds_) Mix_FreeChunk(sound.chunk);
  Mix_CloseAudio();
}

void MixerAudio::Load() {
  const auto path = FindAsset("audio/clips.json");
  std::string text;
  std::string error;
  if (ReadRegularFile(path, kMaxAssetBytes, text, error) != FileRead::kRead) {
    Log::Warning(fmt::format("audio: {}; the game plays without sound",
                             error.empty() ? "'" + path.string() + "' is missing" : error));
    return;
  }
  Json clips;
  try {
    clips = Json::parse(text);
  } catch (const std::exception& damage) {
    Log::Warning(fmt::format("audio: cannot read assets/audio/clips.json: {}", damage.what()));
    return;
  }
  for (auto& [name, mono] : synth::RenderAll(clips)) {
    Sound& sound = sounds_[name];
    sound.samples = std::move(mono);
    sound.chunk =
        Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound.samples.data()),
                          static_cast<Uint32>(sound.samples.size() * sizeof(std::int16_t)));
  }
}

void MixerAudio::Play(const AudioSource& source, const AudioClip& clip, bool oneShot) {
  auto it = sounds_.find(clip.name);
  if (!open_ || it == sounds_.end() || it->second.chunk == nullptr) return;
  if (!oneShot) Stop(source);
  const int loops = !oneShot && source.loop ? -1 : 0;
  int channel = Mix_PlayChannel(-1, it->second.chunk, loops);
  if (channel < 0) {
    // Any number of one-shots may overlap: all channels busy, make room for more.
    voices_.resize(voices_.size() * 2, {nullptr, nullptr});
    Mix_AllocateChannels(static_cast<int>(voices_.size()));
    channel = Mix_PlayChannel(-1, it->second.chunk, loops);
  }
  if (channel < 0 || channel >= static_cast<int>(voices_.size())) return;
  voices_[static_cast<std::size_t>(channel)] = {&source, it->second.chunk};
  Mix_Volume(channel, VolumeOf(source, source.mute()));
}

// A channel still belongs to the source while it plays the chunk the source started on it.
void MixerAudio::Stop(const AudioSource& source) {
  for (int c = 0; c < static_cast<int>(voices_.size()); ++c) {
    Voice& voice = voices_[static_cast<std::size_t>(c)];
    if (voice.source != &source) continue;
    if (Mix_Playing(c) && Mix_GetChunk(c) == voice.chunk) Mix_HaltChannel(c);
    voice = {nullptr, nullptr};
  }
}

void MixerAudio::SetMute(const AudioSource& source, bool muted) {
  for (int c = 0; c < static_cast<int>(voices_.size()); ++c) {
    const Voice& voice = voices_[static_cast<std::size_t>(c)];
    if (voice.source == &source && Mix_GetChunk(c) == voice.chunk)
      Mix_Volume(c, VolumeOf(source, muted));
  }
}

void MixerAudio::SetMasterVolume(float volume) {
  if (open_) Mix_MasterVolume(static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace engine::sdl
