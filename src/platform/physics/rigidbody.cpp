/*
 * Lists a body in its scene's physics world while attached; that world keeps a raw pointer, so
 * removal must unlist it.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"

namespace engine {

void Rigidbody::OnAttached() { gameObject().scene().physics().Add(*this); }

void Rigidbody::OnRemoved() { gameObject().scene().physics().Remove(*this); }

}  // namespace engine
