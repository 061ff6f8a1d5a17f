#pragma once

#include "platform/anim/clip_player.h"
#include "platform/core/behaviour.h"
#include "platform/core/transform.h"

namespace game {

// The bear: runs right behind the runner, mirroring her sideways within its own narrower lane,
// and from 5 s after it is shown falls slowly back. After a game over, within 3 units of her
// it roars instead. It never changes the outcome of a run.
class Enemy : public engine::Behaviour {
 public:
  static Enemy* Instance;  // set on the first frame
  // Its lane: a runner's x inside is mirrored; outside, the bear stays at the near end.
  static constexpr float kLaneMin = -0.42f;
  static constexpr float kLaneMax = 0.815f;
  static constexpr float kHeldMin = -0.4f;
  static constexpr float kHeldMax = 0.81f;
  static constexpr float kFallBack = 0.006f;  // local z lost per frame, whatever the frame time
  static constexpr float kRoarReach = 3.0f;
  static constexpr double kFallBackAfter = 5.0;

  bool startChasing = false;
  bool invokeSpeedLesser = false;       // falling back
  engine::ClipPlayer* anim = nullptr;   // "4LegsGetHit" while chasing, "BearRoar"
  engine::Transform* target = nullptr;  // the runner, found by the tag "Player"

  const engine::OperationTable& operations() const override;

  void ChasePlayer();
  void Attack();
  void Run();
  void SpeedLessTrue();
  void SpeedLessFalse();
  // A revive or a restart: not falling back, and none of the earlier shows' falls still due.
  void ResetFallBack();

 protected:
  // Once: becomes Instance, fetches its clip player, falls back 5 s later.
  void OnFirstFrame() override;
  // Whenever shown: chases, and falls back 5 s later.
  void OnShown() override;
  // Every frame: finds the runner, then chases or roars.
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void FindTarget();
  void Play(const char* clip);

  bool missReported_ = false;  // the failed look-up for her has been logged
};

}  // namespace game
