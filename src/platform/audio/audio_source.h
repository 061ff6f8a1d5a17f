#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace engine {

// A place sounds come from. Calls act at once: each writes a `sound` trace record (source,
// clip, op) and is handed to the audio backend when there is one. Voices run on real time, so
// a pause (time scale 0) neither stops nor stretches them; a looping replace voice never ends.
// Removing the object ends its voices without a record.
class AudioSource : public Component {
 public:
  std::string traceName;  // the field that holds this source; "" falls back to the object's name
  AudioClipRef clip;
  bool loop = false;
  float volume = 1.0f;

  // Plays `clip` from its beginning, cutting every voice of this source (op `replace`).
  void Play();
  void PlayClip(AudioClipRef newClip);
  // Adds a voice of c that overlaps the others and is never cut by a later one (op `oneshot`).
  void PlayOneShot(AudioClipRef c);
  // Ends every voice (op `stop`, clip = the source's clip name or "").
  void Stop();

  bool mute() const { return mute_; }
  // Voices go on running silently (op `mute` / `unmute`, written on every call).
  void SetMute(bool muted);

  // The source's own clip (from Play) is sounding; one-shots do not count.
  bool isPlaying() const;
  // Voices still sounding at the current real time, one-shots included.
  int voiceCount() const;

  const std::string& nameInTrace() const;
  std::string_view className() const override { return "AudioSource"; }

 protected:
  void OnRemoved() override;

 private:
  struct Voice {
    AudioClipRef clip;
    double start;  // real time
    bool oneShot;
    bool loop;
  };

  static bool Sounding(const Voice& voice, double now);
  void Record(std::string_view clipName, std::string_view op) const;

  std::vector<Voice> voices_;
  bool mute_ = false;
};

}  // namespace engine
