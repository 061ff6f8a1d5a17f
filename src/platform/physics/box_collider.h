#pragma once

#include <glm/glm.hpp>
#include <string_view>
#include <utility>

#include "platform/core/component.h"

namespace engine {

// An axis-aligned box in world space.
struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  bool Overlaps(const Aabb& other) const;
};

// A box volume on a scene object: centre and size in the object's own frame. A trigger
// reports contacts and never blocks; a solid box also blocks moving rigid bodies.
class BoxCollider : public Component {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  bool isTrigger = false;

  std::string_view className() const override { return "BoxCollider"; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // Takes part in contacts: enabled, on an active object that is not being destroyed.
  bool participating() const;
  // The world-space box enclosing the rotated, scaled volume.
  Aabb WorldBounds() const;
  // Engine side: whether the object was shown since the physics world last asked; a box
  // hidden and shown again elsewhere within one step has jumped there, not moved.
  bool TakeReappeared() { return std::exchange(reappeared_, false); }

 protected:
  void OnAttached() override;
  void OnRemoved() override;
  void OnActivation(bool active) override { reappeared_ = reappeared_ || active; }

 private:
  bool enabled_ = true;
  bool reappeared_ = false;
};

}  // namespace engine
