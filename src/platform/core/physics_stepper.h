#pragma once

namespace engine {

// A scene's physics as the core sees it: something that advances once per physics step,
// after the physics-step hooks. The physics layer (platform/physics) implements it; the
// scene owns it and steps it without knowing more of it.
class PhysicsStepper {
 public:
  virtual ~PhysicsStepper() = default;
  virtual void Step(float dt) = 0;
};

}  // namespace engine
