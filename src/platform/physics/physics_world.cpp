// Temporary: replaced by the full contact implementation.
#include "platform/physics/physics_world.h"

#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"

namespace engine {

struct PhysicsWorld::State {};
void PhysicsWorld::StateDeleter::operator()(State* state) const { delete state; }
void PhysicsWorld::Add(BoxCollider&) {}
void PhysicsWorld::Remove(BoxCollider&) {}
void PhysicsWorld::Add(Rigidbody&) {}
void PhysicsWorld::Remove(Rigidbody&) {}
void PhysicsWorld::Step(float) {}
std::size_t PhysicsWorld::contactCount() const { return 0; }
std::uint64_t PhysicsWorld::stepCount() const { return 0; }

bool Aabb::Overlaps(const Aabb& o) const {
  return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
         min.z <= o.max.z && o.min.z <= max.z;
}
bool BoxCollider::participating() const { return enabled_ && gameObject().activeInHierarchy(); }
Aabb BoxCollider::WorldBounds() const { return {}; }
void BoxCollider::OnAttached() {}
void BoxCollider::OnRemoved() {}
void Rigidbody::OnAttached() {}
void Rigidbody::OnRemoved() {}

}  // namespace engine
