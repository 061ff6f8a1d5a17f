#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "platform/core/component.h"

namespace engine {

// The world-bending renderer's controller: the drawn world is bent sideways (bend.x) and
// downwards (bend.y) in proportion to the square of the distance ahead of the pivot, past the
// bias. A positive sideways amount turns the far world to the left (-x, the left of the
// screen), a negative one to the right. Only the picture bends; positions, collisions and
// steering stay straight. The game writes the sideways amount; the rest are scene settings.
class WorldBend : public Component {
 public:
  glm::vec2 bend{0.0f};
  glm::vec3 pivot{0.0f};  // world point the distance ahead (+z, down the path) is measured from
  float bias = 0.0f;      // distance before the bend starts
  static constexpr float kScale = 0.001f;  // world units of offset per unit of bend and d^2

  // Where a world point is drawn.
  glm::vec3 Apply(glm::vec3 world) const;
  // The world-space offset per unit of kScale x d^2: bend with its sideways part to the left.
  glm::vec2 Drawn() const { return {-bend.x, bend.y}; }
  std::string_view className() const override { return "WorldBend"; }
};

}  // namespace engine
