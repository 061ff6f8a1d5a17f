#pragma once

#include <glm/glm.hpp>

#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"
#include "platform/physics/character_controller.h"

namespace game {

// _PlayerMovement: a second runner mover built on the character controller. Each frame it
// rebuilds its velocity from the tilt and gravity and moves the controller by it; nothing else
// in the game calls it.
class _PlayerMovement : public engine::Behaviour {
 public:
  float forwardSpeed = 0.0f;  // read by no motion; 40 after Reset
  float jumpSpeed = 0.0f;     // 1000 after Reset
  float gravity = 20.0f;
  float maxSpeedWithoutBooster = 25.0f;  // ceiling of the increase over time
  float maxSpeedWithBooster = 35.0f;
  engine::CharacterController* controller = nullptr;  // fetched on creation
  glm::vec3 moveDirection{0.0f};                      // this frame's velocity (units/s)
  engine::Animator* animator = nullptr;               // fetched on creation

  const engine::OperationTable& operations() const override;

  void Jump();
  void JumpReset();
  void Slide();
  void ResetSlide();
  void Reset();
  void SpeedUp();
  void NormalSpeed();
  void InceaseSpeedWithTime();

 protected:
  void OnCreate() override;
  // Every frame: velocity from tilt and gravity, then the controller moves.
  void OnFrame() override;
};

}  // namespace game
