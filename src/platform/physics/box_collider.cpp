#include "platform/physics/box_collider.h"

#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"

namespace engine {

bool Aabb::Overlaps(const Aabb& o) const {
  return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
         min.z <= o.max.z && o.min.z <= max.z;
}

bool BoxCollider::participating() const {
  return enabled_ && gameObject().activeInHierarchy() && !gameObject().isDestroyed();
}

Aabb BoxCollider::WorldBounds() const {
  const glm::mat4 toWorld = transform().localToWorld();
  const glm::vec3 mid = glm::vec3(toWorld * glm::vec4(center, 1.0f));
  // The world half-extents of the turned box: each local axis contributes its absolute
  // projection on each world axis (the same box as enclosing the eight corners).
  const glm::mat3 axes(toWorld);
  const glm::vec3 half = size * 0.5f;
  const glm::vec3 extent =
      glm::abs(axes[0]) * half.x + glm::abs(axes[1]) * half.y + glm::abs(axes[2]) * half.z;
  return {mid - extent, mid + extent};
}

void BoxCollider::OnAttached() { gameObject().scene().physics().Add(*this); }

void BoxCollider::OnRemoved() { gameObject().scene().physics().Remove(*this); }

}  // namespace engine
