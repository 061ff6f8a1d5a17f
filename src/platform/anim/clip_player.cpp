/*
 * Applies one clip at a time to the object. Play looks the clip up, captures rest values and
 * resets time_; Advance later adds the frame time and applies clip_. Until a Play succeeds clip_
 * is null and Advance does nothing.
 */
#include "platform/anim/clip_player.h"

#include <fmt/format.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace engine {

void ClipPlayer::Play(std::string_view clipName) {
  Runtime::Get().trace().Emit(
      "anim", {{"object", gameObject().name()}, {"clip", clipName}, {"value", "play"}});
  ClipRef clip = Find(clipName);
  if (clip == nullptr) {
    Log::Error(
        fmt::format("ClipPlayer.Play on '{}': no clip named '{}'", gameObject().name(), clipName));
    return;
  }
  CaptureRest();
  // Relies on the capture above for the values to restore. Replaying the clip already held skips
  // the restore and only rewinds it.
  if (clip != clip_) rest_.Restore(gameObject());
  current_ = clip->name;
  clip_ = clip;
  time_ = 0.0f;
}

bool ClipPlayer::isPlaying() const {
  // time_ runs on past length, so a finished clip is still applied every frame.
  return clip_ != nullptr && (clip_->loop || time_ < clip_->length);
}

void ClipPlayer::Advance(float deltaTime) {
  if (clip_ == nullptr) return;
  time_ += deltaTime;
  ApplyClip(gameObject(), *clip_, time_);
}

ClipRef ClipPlayer::Find(std::string_view name) const {
  for (const ClipRef& clip : clips) {
    if (clip != nullptr && clip->name == name) return clip;
  }
  return nullptr;
}

// Before the first clip applies every clip's targets are at rest; clips added later only add
// targets not seen yet.
void ClipPlayer::CaptureRest() {
  for (const ClipRef& clip : clips) {
    if (clip != nullptr) rest_.Capture(gameObject(), *clip);
  }
}

}  // namespace engine
