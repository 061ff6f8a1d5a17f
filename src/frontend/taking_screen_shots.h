#pragma once

#include "platform/core/behaviour.h"

namespace game {

// Marks the object that carries the developer's screenshot capture; it does nothing itself.
class ScreenShots : public engine::Behaviour {
 public:
  const engine::OperationTable& operations() const override;
};

// The developer's capture: each press of the secondary mouse button writes the screen, at six
// times its size, as "level ScreenShot" N ".png" in the screenshot folder, N counting from 0
// for each new object.
class TakingScreenShots : public engine::Behaviour {
 public:
  static constexpr float kScale = 6.0f;

  int current = 0;

  const engine::OperationTable& operations() const override;

 protected:
  void OnFrame() override;
};

}  // namespace game
