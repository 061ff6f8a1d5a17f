/*
 * Spins its object about its own y axis and then, while the magnet is on, moves it towards the
 * magnet point, both scaled by frame time.
 */
#include "world/gem_rotate_script.h"

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "run/game_manager.h"
#include "world/world_random.h"

namespace game {

const engine::OperationTable& GemRotateScript::operations() const {
  static const auto table = engine::OperationTable::Of<GemRotateScript>("GemRotateScript", {});
  return table;
}

void GemRotateScript::OnFrame() {
  const float dt = engine::GameTime().deltaTime();
  const float spin = static_cast<float>(WorldRng().Range(kMinSpin, kMaxSpin));
  transform().Rotate({0.0f, spin * dt, 0.0f}, engine::Space::kSelf);
  Pull();
}

// Straight at the point, never past it.
void GemRotateScript::Pull() {
  const _GameManager* gm = _GameManager::Instance;
  if (gm == nullptr || !gm->Magnetpick || gm->_CoinPickup == nullptr) return;
  const glm::vec3 to = gm->_CoinPickup->position() - transform().position();
  const float distance = glm::length(to);
  // Zero distance has to leave here, because the direction below divides by it.
  if (distance >= kPullReach || distance == 0.0f) return;
  // In a 0.02 s frame the step is 0.5 units; with 0.3 left it is 0.3, landing on the point.
  const float step = std::min(kPullSpeed * engine::GameTime().deltaTime(), distance);
  transform().SetPosition(transform().position() + to / distance * step);
}

}  // namespace game
