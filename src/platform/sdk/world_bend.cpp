#include "platform/sdk/world_bend.h"

#include <algorithm>

namespace engine {

// The vertex shader of the window renderer does the same sum.
glm::vec3 WorldBend::Apply(glm::vec3 world) const {
  const float d = std::max(0.0f, world.z - pivot.z - bias);
  const float k = d * d * kScale;
  const glm::vec2 drawn = Drawn();
  return {world.x + drawn.x * k, world.y + drawn.y * k, world.z};
}

}  // namespace engine
