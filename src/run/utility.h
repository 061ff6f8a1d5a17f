#pragma once

#include "platform/core/behaviour.h"

namespace game {

// A tutorial volume on the path: when the runner enters it, its own tag ("Slide", "Jump" or
// "5", "tilt") asks TutorialManager for that gesture's prompt, once per launch.
class _Utility : public engine::Behaviour {
 public:
  const engine::OperationTable& operations() const override;

  // After each prompt asked for: all three shown in this launch completes the tutorial.
  void CheckForTutorialComplete();

 protected:
  // In the physics step, when a collider enters the volume.
  void OnContactEnter(const engine::Contact& contact) override;
};

}  // namespace game
