#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/animated.h"

namespace engine {

// Plays one of its clips at a time on its object, by name. Play acts at once (the clip
// restarts from 0 and an `anim` trace record is written); the clip's values are written in
// the animation step (7) of every frame while the object is shown, after the clip time has
// moved on by the frame time. Switching clips first restores the rest values of everything
// the clips animate.
class ClipPlayer : public Animated {
 public:
  std::vector<ClipRef> clips;

  // Restarts the named clip from 0; an unknown name is a logged error and changes nothing.
  void Play(std::string_view clipName);
  // "" before the first Play.
  const std::string& current() const { return current_; }
  float clipTime() const { return time_; }
  // A clip is playing and, unless it loops, has not played through.
  bool isPlaying() const;

  void Advance(float deltaTime) override;
  std::string_view className() const override { return "ClipPlayer"; }

 private:
  ClipRef Find(std::string_view name) const;
  void CaptureRest();

  std::string current_;
  ClipRef clip_;  // held, so emptying `clips` cannot pull it away mid-play
  float time_ = 0.0f;
  RestPose rest_;
};

}  // namespace engine
