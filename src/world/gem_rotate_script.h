#pragma once

#include "platform/core/behaviour.h"

namespace game {

// A spinning coin or gem: a new random spin each frame and, while the magnet runs, a pull
// towards the run manager's magnet point once within 20 units of it.
class GemRotateScript : public engine::Behaviour {
 public:
  static constexpr int kMinSpin = 100;  // degrees a second, drawn from [100, 600)
  static constexpr int kMaxSpin = 600;
  static constexpr float kPullReach = 20.0f;
  static constexpr float kPullSpeed = 25.0f;

  const engine::OperationTable& operations() const override;

 protected:
  // Every frame.
  void OnFrame() override;

 private:
  void Pull();
};

}  // namespace game
