/*
 * Rolls a thrown object along the path manager's direction each physics step and asks its spawner
 * to hide it at a boundary.
 */
#include "world/object_scripts.h"

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/physics/contact.h"
#include "world/object_handler.h"
#include "world/path_manager.h"

namespace game {

const engine::OperationTable& ObjectScripts::operations() const {
  static const auto table = engine::OperationTable::Of<ObjectScripts>("ObjectScripts", {});
  return table;
}

void ObjectScripts::OnPhysicsStep() {
  if (PathManager::get == nullptr) return;
  // A path speed of 1, a step of 0.02 s and the default factor of 8 give 0.16, which then scales
  // moveVector.
  const float step = PathManager::get->speed * engine::GameTime().deltaTime() * speed;
  transform().SetPosition(transform().position() + PathManager::moveVector * step);
}

void ObjectScripts::OnContactEnter(const engine::Contact& contact) {
  if (contact.other == nullptr || !contact.other->CompareTag("Boundary")) return;
  if (ObjectHandler::instance != nullptr) ObjectHandler::instance->DestroyObject(index);
}

}  // namespace game
