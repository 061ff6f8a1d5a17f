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
  const glm::vec3 half = size * 0.5f;
  constexpr float kFar = std::numeric_limits<float>::infinity();
  Aabb box{glm::vec3(kFar), glm::vec3(-kFar)};
  // The eight corners of the local box, picked by the bits of i.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    const glm::vec3 corner = glm::vec3(toWorld * glm::vec4(center + sign * half, 1.0f));
    box.min = glm::min(box.min, corner);
    box.max = glm::max(box.max, corner);
  }
  return box;
}

void BoxCollider::OnAttached() { gameObject().scene().physics().Add(*this); }

void BoxCollider::OnRemoved() { gameObject().scene().physics().Remove(*this); }

}  // namespace engine
