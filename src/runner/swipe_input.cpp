/*
 * Measures a lone finger's stroke each frame from the point and time stored when it went down, and
 * lets Command turn a quick, mainly vertical one into a move of the runner on the same object.
 */
#include "runner/swipe_input.h"

#include <cmath>

#include "frontend/sound_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "runner/player_movement.h"

namespace game {

const engine::OperationTable& SwipeInput::operations() const {
  static const auto table = engine::OperationTable::Of<SwipeInput>("SwipeInput", {});
  return table;
}

void SwipeInput::OnFirstFrame() { player = gameObject().GetComponent<PlayerMovement>(); }

void SwipeInput::OnFrame() {
  const engine::Input& input = engine::GameInput();
  if (input.touchCount() != 1) return;
  const engine::Touch& touch = input.GetTouch(0);
  const float now = static_cast<float>(engine::GameTime().time());
  const glm::vec3 position(touch.position, 0.0f);
  if (touch.phase == engine::TouchPhase::kBegan) {
    startTime = now;
    startPos = position;
    return;
  }
  // A finger that rests or lifts stops here, so a frame without movement commands nothing.
  if (touch.phase != engine::TouchPhase::kMoved) return;
  endTime = now;
  endPos = position;
  swipeDistance = glm::length(endPos - startPos);
  swipeTime = endTime - startTime;
  if (swipeTime < _MaxTime && swipeDistance > _MinSwipeDist) Command(endPos - startPos);
}

void SwipeInput::Command(glm::vec3 stroke) {
  // A stroke of (60, 120) passes as a jump; (120, 120) does not.
  if (std::abs(stroke.x) >= std::abs(stroke.y)) return;  // sideways or exactly diagonal
  if (stroke.y > 0.0f) {
    player->Jump();
    _SoundManager::Instance->JumpSound();
  } else {
    player->Slide();
  }
}

}  // namespace game
