#pragma once

#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "runner/tap_steering.h"

namespace game {

// The runner: jump and slide on the princess (through her animator) and on the unicorn (clip
// player and jump tween), the rain cycle, the death pose, and every frame the hold at her depth
// with the sideways steering by tilt (or by taps on the screen's halves, an option).
class PlayerMovement : public engine::Behaviour {
 public:
  static PlayerMovement* instance;

  // Where she is held and how far she may steer.
  static constexpr float kHeldDepth = -15.0f;
  static constexpr float kHeldHeight = 0.0f;
  static constexpr float kMinX = -0.75f;
  static constexpr float kMaxX = 1.34f;
  static constexpr float kSteerSpeed = 3.5f;

  engine::Animator* playerAnimations = nullptr;     // fetched on creation: "Jump", "Slide", "Die"
  engine::ClipPlayer* unicornAnimations = nullptr;  // "jump", "swipe", "Running"
  engine::GameObject* unicorn = nullptr;            // the ride's body; rests at local (0, 0, 0)
  float unicornJumpPower = 2.0f;                    // height of the unicorn's arc
  bool isNextJump = true;                           // a jump command is accepted
  bool isUnicornActive = false;                     // copied in by the pickups every frame
  engine::GameObject* rain = nullptr;
  engine::AudioSource* rainSound = nullptr;

  const engine::OperationTable& operations() const override;

  void Jump();
  void Slide();
  // The run has ended: sets playerDied and fires the death animation.
  void GameOver();
  void StartRain();
  void StopRain();
  void ResetJump();
  void ResetUnicornJump();
  void ResetSlide();
  void ResetUnicornSlide();
  void Reset();
  // Drops a pending death pose, so that she is drawn standing (a countdown begins).
  void StandUp();

 protected:
  // Registers the runner and starts the rain cycle.
  void OnCreate() override;
  void OnDestroyed() override;
  // Every time her object is shown: the death pose for a moment, and the rain heard again if
  // it rains.
  void OnShown() override;
  // Hidden (the menu, a game over, an obstacle): the rain is not heard.
  void OnHidden() override;
  // Every frame: hold, clamp, then steer.
  void OnFrame() override;
  // A "RainStopper" volume stops the rain at once.
  void OnContactEnter(const engine::Contact& contact) override;

 private:
  void HoldAtDepth();
  void ClampSideways();
  void SteerByTilt();
  // The tilt's sideways part, or a full tilt while taps steer (an option).
  float SteerReading();

  TapSteering taps_;
  std::optional<float> tapSteeredFrom_;  // her x when taps began to steer her
};

}  // namespace game
