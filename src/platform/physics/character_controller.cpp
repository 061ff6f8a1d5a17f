/*
 * Moves an upright box through the scene at once, stopping it at solid boxes. Move measures the
 * walker's box, gathers the blockers once, then has Allowed shorten each nonzero axis of the
 * motion against every blocker in turn. The box is shifted before the next axis is tried, so x and
 * z are tested from the height already reached. The transform is written once, at the end.
 */
#include "platform/physics/character_controller.h"

#include <fmt/format.h>
#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"

namespace engine {

namespace {

// Boxes meeting by less than this are touching, not overlapping: a walker resting on a floor
// slides over it instead of catching on it after rounding.
constexpr float kSkin = 1e-4f;

bool OverlapsOn(const Aabb& a, const Aabb& b, int axis) {
  return a.min[axis] < b.max[axis] - kSkin && b.min[axis] < a.max[axis] - kSkin;
}

bool Overlaps(const Aabb& a, const Aabb& b) {
  return OverlapsOn(a, b, 0) && OverlapsOn(a, b, 1) && OverlapsOn(a, b, 2);
}

// How far `box` may go along axis towards `wanted` before it meets `solid`.
float Allowed(const Aabb& box, const Aabb& solid, int axis, float wanted) {
  // A solid that the box would pass beside on either other axis cannot stop it.
  for (int other = 0; other < 3; ++other) {
    if (other != axis && !OverlapsOn(box, solid, other)) return wanted;
  }
  // With box max 1.0, solid min 1.5 and wanted 2.0, 0.5 is allowed; a box up to kSkin inside gets
  // 0, not a push back.
  if (wanted > 0.0f && box.max[axis] <= solid.min[axis] + kSkin)
    return std::clamp(solid.min[axis] - box.max[axis], 0.0f, wanted);
  if (wanted < 0.0f && box.min[axis] >= solid.max[axis] - kSkin)
    return std::clamp(solid.max[axis] - box.min[axis], wanted, 0.0f);
  return wanted;
}

void Shift(Aabb& box, int axis, float distance) {
  box.min[axis] += distance;
  box.max[axis] += distance;
}

}  // namespace

Aabb CharacterController::WorldBounds() const {
  const glm::vec3 middle = transform().TransformPoint(center);
  // A negative scale would otherwise swap min and max.
  const glm::vec3 half = glm::abs(size * transform().lossyScale()) * 0.5f;
  return {middle - half, middle + half};
}

std::vector<Aabb> CharacterController::Blockers(const Aabb& box) const {
  const GameObject& self = gameObject();
  std::vector<Aabb> blockers;
  for (BoxCollider* solid : self.scene().physics().SolidColliders()) {
    const GameObject& owner = solid->gameObject();
    if (&owner == &self || owner.transform().IsChildOf(self.transform())) continue;
    const Aabb bounds = solid->WorldBounds();
    if (!Overlaps(box, bounds)) blockers.push_back(bounds);
  }
  return blockers;
}

void CharacterController::Move(glm::vec3 motion) {
  GameObject& self = gameObject();
  if (!self.activeInHierarchy()) {
    Log::Warning(
        fmt::format("CharacterController.Move on '{}': the object is hidden", self.name()));
    return;
  }
  Aabb box = WorldBounds();
  const std::vector<Aabb> blockers = Blockers(box);
  glm::vec3 moved(0.0f);
  // Stays false when motion.y is zero, so a walker must keep moving down to stay grounded.
  grounded_ = false;
  for (int axis : {1, 0, 2}) {
    if (motion[axis] == 0.0f) continue;
    float allowed = motion[axis];
    for (const Aabb& b : blockers) allowed = Allowed(box, b, axis, allowed);
    // Falling 0.5 onto a floor 0.2 below gives allowed -0.2, above -0.5: grounded.
    if (axis == 1 && motion.y < 0.0f && allowed > motion.y) grounded_ = true;
    Shift(box, axis, allowed);
    moved[axis] = allowed;
  }
  transform().SetPosition(transform().position() + moved);
}

}  // namespace engine
