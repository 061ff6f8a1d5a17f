/*
 * Moves a character by device tilt and drives its jump and slide poses. OnFrame works out the
 * velocity and hands it to the controller, while Jump and Slide each raise an animator flag and
 * schedule the method that lowers it. The controller and animator fetched in OnCreate are used
 * without a null check, so the object must carry both.
 */
#include "runner/character_mover.h"

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"

namespace game {

namespace {
constexpr float kTiltFactor = 0.5f;
constexpr double kPoseReset = 0.2;
}  // namespace

const engine::OperationTable& _PlayerMovement::operations() const {
  using P = _PlayerMovement;
  static const auto table = engine::OperationTable::Of<P>(
      "_PlayerMovement", {{"Jump", &P::Jump},
                          {"JumpReset", &P::JumpReset},
                          {"Slide", &P::Slide},
                          {"ResetSlide", &P::ResetSlide},
                          {"Reset", &P::Reset},
                          {"SpeedUp", &P::SpeedUp},
                          {"NormalSpeed", &P::NormalSpeed},
                          {"InceaseSpeedWithTime", &P::InceaseSpeedWithTime}});
  return table;
}

void _PlayerMovement::OnCreate() {
  controller = gameObject().GetComponent<engine::CharacterController>();
  animator = gameObject().GetComponent<engine::Animator>();
}

void _PlayerMovement::OnFrame() {
  const float dt = engine::GameTime().deltaTime();
  const float a = engine::GameInput().acceleration().x;  // raw, not scaled to unit length
  // A tilt reading of 0.6 gives 0.3 units/s along the object's own x axis, turned into world
  // space.
  moveDirection = transform().TransformDirection({a * kTiltFactor, 0.0f, 0.0f});
  moveDirection.y -= gravity * dt;
  controller->Move(moveDirection * dt);
}

void _PlayerMovement::Jump() {
  moveDirection.y = jumpSpeed;
  animator->SetBool("Jump", true);
  Invoke("JumpReset", kPoseReset);
}

void _PlayerMovement::JumpReset() { animator->SetBool("Jump", false); }

void _PlayerMovement::Slide() {
  animator->SetBool("Slide", true);
  Invoke("ResetSlide", kPoseReset);
}

void _PlayerMovement::ResetSlide() { animator->SetBool("Slide", false); }

void _PlayerMovement::Reset() {
  forwardSpeed = 40.0f;
  jumpSpeed = 1000.0f;
  // The glm constructor takes w first, so this is the identity rotation.
  transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void _PlayerMovement::SpeedUp() { forwardSpeed = maxSpeedWithBooster; }
void _PlayerMovement::NormalSpeed() { forwardSpeed = maxSpeedWithBooster * 0.5f; }

// Adds 2% of the current speed per second: 20 gains about 0.4 in a second, and 0 stays at 0. The
// ceiling is tested before the step, so the last step can end slightly above it; at Reset's 40,
// over the default ceiling of 25, nothing is added.
void _PlayerMovement::InceaseSpeedWithTime() {
  if (forwardSpeed <= maxSpeedWithoutBooster) {
    forwardSpeed += forwardSpeed / 50.0f * engine::GameTime().deltaTime();
  }
}

}  // namespace game
