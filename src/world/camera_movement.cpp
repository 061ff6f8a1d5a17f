/*
 * Integrates a sideways speed from the arrow keys into a camera x held between two bounds, writing
 * the stored position to the transform each frame.
 */
#include "world/camera_movement.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/input/input.h"

namespace game {

const engine::OperationTable& CameraMovement::operations() const {
  static const auto table = engine::OperationTable::Of<CameraMovement>("CameraMovement", {});
  return table;
}

void CameraMovement::OnFirstFrame() { m_Style = TextStyle{}; }

void CameraMovement::OnFrame() {
  const float dt = engine::GameTime().deltaTime();
  // Decay runs even while a key is held, so the speed settles where both balance: 10 / 1.5, about
  // 6.7 units a second.
  m_CameraSpeed += (0.0f - m_CameraSpeed) * kDecay * dt;
  const engine::Input& input = engine::GameInput();
  if (input.GetKey(engine::Key::kLeft))
    m_CameraSpeed = std::max(m_CameraSpeed - kAcceleration * dt, -kMaxSpeed);
  else if (input.GetKey(engine::Key::kRight))
    m_CameraSpeed = std::min(m_CameraSpeed + kAcceleration * dt, kMaxSpeed);
  m_CameraPosition.x = std::clamp(m_CameraPosition.x + m_CameraSpeed * dt, kMinX, kMaxX);
  transform().SetPosition(m_CameraPosition);
}

}  // namespace game
