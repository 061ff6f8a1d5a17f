#pragma once

#include "platform/core/behaviour.h"
#include "platform/sdk/world_bend.h"

namespace game {

// The turn in progress: where the sideways bend is gliding to.
enum class Direction {
  Left = -1,          // towards +2.5
  Center = 0,         // the bend stays as it is
  Right = 1,          // towards -2.5
  RightToCenter = 2,  // a right bend back to 0
  LeftToCenter = 3,   // a left bend back to 0
};

// Bends the drawn world left and right on a fixed schedule: a change every 10 s from 30 s
// after the scene starts (scaled time), the bend gliding at one unit a second. Only the
// picture bends; nothing in play depends on it.
class PathTurn : public engine::Behaviour {
 public:
  static constexpr float kMaxBend = 2.5f;
  static constexpr double kFirstChange = 30.0;
  static constexpr double kPeriod = 10.0;

  engine::WorldBend* bendController = nullptr;  // found on the first frame; may be absent
  Direction currentDirection = Direction::Center;
  int current = 0;  // next entry of the schedule, 0 to 4

  const engine::OperationTable& operations() const override;

  // The schedule's next entry becomes the turn in progress.
  void UpdateDirection();
  // One frame's glide of the bend; each stops one frame past its bound.
  void LeftTurn();
  void LeftToCenter();
  void RightTurn();
  void RightToCenter();
  // At game over: flat at once, and no turn until the next scheduled change.
  void PathTurnReset();
  // The sideways bend amount; 0 without a controller.
  float bend() const;

 protected:
  // Once: finds the bend controller and starts the schedule.
  void OnFirstFrame() override;
  // Every frame while the runner is shown: one step of the turn in progress.
  void OnFrame() override;

 private:
  void Step(float delta);
};

}  // namespace game
