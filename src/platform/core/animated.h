#pragma once

#include "platform/core/component.h"

namespace engine {

// A component advanced once a frame in the animation step (after routines): animators, clip
// players and tweens. It registers with its scene when attached.
class Animated : public Component {
 public:
  // deltaTime is the frame time (scaled). Only called while the object is active.
  virtual void Advance(float deltaTime) = 0;

 protected:
  void OnAttached() override;
  void OnRemoved() override;
};

}  // namespace engine
