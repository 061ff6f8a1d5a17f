#pragma once

#include <vector>

#include "platform/render/mesh_renderer.h"

namespace engine::sdl {

// Interleaved position and normal, as the world shader reads them.
struct Vertex {
  float px, py, pz;
  float nx, ny, nz;
};

// Triangles of a unit shape (see MeshRenderer for the sizes).
std::vector<Vertex> BuildShape(Shape shape);

}  // namespace engine::sdl
