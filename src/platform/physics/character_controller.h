#pragma once

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/box_collider.h"

namespace engine {

// A walker moved by its behaviour's calls rather than by the physics step. Its box (centre and
// size in the object's frame, kept upright: the object's rotation is ignored, its scale is not)
// is its own and is not registered as a collider, so it hears no contacts.
//
// Move acts at once: the object's transform moves by `motion` (world units), stopped by the
// solid, participating colliders of other objects (not this object's own subtree). The motion
// is resolved one axis at a time, y first, then x, then z, so a blocked axis stops while the
// others go on and the walker slides along walls. A box already overlapping the walker when it
// moves does not block it, so a walker can always get free.
class CharacterController : public Component {
 public:
  glm::vec3 center{0.0f, 1.0f, 0.0f};
  glm::vec3 size{0.6f, 2.0f, 0.6f};

  void Move(glm::vec3 motion);
  // The last Move was stopped while moving down.
  bool isGrounded() const { return grounded_; }
  // The controller's box in world space, as it is now.
  Aabb WorldBounds() const;

  std::string_view className() const override { return "CharacterController"; }

 private:
  // World boxes of the solids that can stop this move.
  std::vector<Aabb> Blockers(const Aabb& box) const;

  bool grounded_ = false;
};

}  // namespace engine
