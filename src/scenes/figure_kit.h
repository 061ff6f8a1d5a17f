#pragma once

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"

// What every figure of the world is made with: the colours more than one of them wears, and
// the one way a shape is put on a figure.
namespace game::figure {

inline constexpr glm::vec4 kPink{0.96f, 0.45f, 0.68f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.80f, 0.15f, 1.0f};  // coins, crowns, rims, the horn
inline constexpr glm::vec4 kWhite{0.97f, 0.97f, 1.0f, 1.0f};
inline constexpr glm::vec4 kWood{0.62f, 0.42f, 0.24f, 1.0f};  // a wood texture darkens it
inline constexpr glm::vec4 kEye{0.16f, 0.10f, 0.12f, 1.0f};

// A shape of the given size at offset from the object's origin, in its own axes.
engine::MeshRenderer& Add(engine::GameObject& object, engine::Shape shape, glm::vec4 colour,
                          glm::vec3 offset, glm::vec3 size);

}  // namespace game::figure
