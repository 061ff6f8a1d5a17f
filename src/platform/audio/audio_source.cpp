/*
 * Keeps a source's voices as start times on the real clock and works out from them what is
 * sounding, without asking the backend. Playing and stopping change the list first, then write the
 * trace record, then tell the backend if there is one, so the queries answer the same with or
 * without it. Ended voices may linger in the list until a later call clears or prunes it; the
 * queries filter them by time.
 */
#include "platform/audio/audio_source.h"

#include <fmt/format.h>
#include <algorithm>
#include <utility>

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace engine {

namespace {

double Now() { return Runtime::Get().time().realtime(); }
AudioBackend* Backend() { return Runtime::Get().audio().backend(); }

}  // namespace

void AudioSource::Play() {
  if (clip == nullptr) {
    Log::Warning(fmt::format("AudioSource.Play on '{}': no clip to play", nameInTrace()));
    return;
  }
  voices_.clear();
  // The loop flag is copied into the voice, so changing `loop` later leaves a running voice as it
  // was.
  voices_.push_back({clip, Now(), false, loop});
  Record(clip->name, "replace");
  if (AudioBackend* backend = Backend()) backend->Play(*this, *clip, false);
}

void AudioSource::PlayClip(AudioClipRef newClip) {
  clip = std::move(newClip);
  Play();
}

void AudioSource::PlayOneShot(AudioClipRef c) {
  if (c == nullptr) {
    Log::Warning(fmt::format("AudioSource.PlayOneShot on '{}': no clip given", nameInTrace()));
    return;
  }
  const double now = Now();
  // Without this, a source that plays only one-shots would grow its list without end.
  std::erase_if(voices_, [now](const Voice& v) { return !Sounding(v, now); });
  voices_.push_back({c, now, true, false});
  Record(c->name, "oneshot");
  if (AudioBackend* backend = Backend()) backend->Play(*this, *c, true);
}

void AudioSource::Stop() {
  voices_.clear();
  Record(clip ? std::string_view(clip->name) : std::string_view(), "stop");
  if (AudioBackend* backend = Backend()) backend->Stop(*this);
}

void AudioSource::SetMute(bool muted) {
  mute_ = muted;
  Record(clip ? std::string_view(clip->name) : std::string_view(), muted ? "mute" : "unmute");
  if (AudioBackend* backend = Backend()) backend->SetMute(*this, muted);
}

bool AudioSource::isPlaying() const {
  const double now = Now();
  return std::any_of(voices_.begin(), voices_.end(),
                     [now](const Voice& v) { return !v.oneShot && Sounding(v, now); });
}

int AudioSource::voiceCount() const {
  const double now = Now();
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [now](const Voice& v) { return Sounding(v, now); }));
}

const std::string& AudioSource::nameInTrace() const {
  return traceName.empty() ? gameObject().name() : traceName;
}

void AudioSource::OnRemoved() {
  // An ended voice still in the list also leads to a Stop.
  if (voices_.empty()) return;
  voices_.clear();
  if (AudioBackend* backend = Backend()) backend->Stop(*this);
}

bool AudioSource::Sounding(const Voice& voice, double now) {
  // A clip of 1.5 s started at 10.0 sounds up to, but not including, 11.5.
  return voice.loop || now < voice.start + static_cast<double>(voice.clip->length);
}

void AudioSource::Record(std::string_view clipName, std::string_view op) const {
  Runtime::Get().trace().Emit("sound", {{"source", nameInTrace()}, {"clip", clipName}, {"op", op}});
}

}  // namespace engine
