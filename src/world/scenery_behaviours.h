#pragma once

// Small behaviours designers put on scenery and ride props: each one rule, kept together.

#include "platform/anim/tween.h"
#include "platform/core/behaviour.h"

namespace game {

// Rolls about its own x axis at -100 degrees a second, every frame.
class LavaBallRotation : public engine::Behaviour {
 public:
  static constexpr float kSpin = -100.0f;
  const engine::OperationTable& operations() const override;

 protected:
  void OnFrame() override;
};

// Turns about its own z axis at 150 degrees a second, every frame.
class AutoRotate : public engine::Behaviour {
 public:
  static constexpr float kSpin = 150.0f;
  const engine::OperationTable& operations() const override;

 protected:
  void OnFrame() override;
};

// Pulses its object's scale to finalScale and back, for ever, from its first frame.
class Scaler : public engine::Behaviour {
 public:
  float finalScale = 1.0f;
  float time = 1.0f;
  float delay = 0.0f;
  engine::TweenOptions hash;

  const engine::OperationTable& operations() const override;

 protected:
  void OnFirstFrame() override;
};

// A ride prop that comes back: hidden, it is shown again 1 s later.
class Boat_Script : public engine::Behaviour {
 public:
  static constexpr double kBackAfter = 1.0;
  const engine::OperationTable& operations() const override;
  void Active();

 protected:
  void OnHidden() override;
};

// The unicorn model goes back to its place under the runner whenever it is hidden.
class UnicornScript : public engine::Behaviour {
 public:
  const engine::OperationTable& operations() const override;

 protected:
  void OnHidden() override;
};

// Destroys its object once it has no parent (a spawned item left behind by its chunk).
class DestroyWhenNoparent : public engine::Behaviour {
 public:
  const engine::OperationTable& operations() const override;

 protected:
  void OnFrame() override;
};

}  // namespace game
