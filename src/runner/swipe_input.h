#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace game {

class PlayerMovement;

// Turns a vertical one-finger swipe into the runner's jump (up) or slide (down). The test runs
// on every frame in which the touch moves, always against where it began, so one long stroke
// commands on each such frame until _MaxTime has passed.
class SwipeInput : public engine::Behaviour {
 public:
  float _MaxTime = 0.5f;         // a swipe is shorter than this (seconds)
  float _MinSwipeDist = 100.0f;  // and longer than this (screen pixels)
  float startTime = 0.0f;
  float endTime = 0.0f;
  glm::vec3 startPos{0.0f};
  glm::vec3 endPos{0.0f};
  float swipeDistance = 0.0f;
  float swipeTime = 0.0f;
  PlayerMovement* player = nullptr;  // the runner on the same object

  const engine::OperationTable& operations() const override;

 protected:
  void OnFirstFrame() override;
  // Every frame while enabled.
  void OnFrame() override;

 private:
  void Command(glm::vec3 stroke);
};

}  // namespace game
