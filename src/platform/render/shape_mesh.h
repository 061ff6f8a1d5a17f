#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/mesh_renderer.h"

namespace engine {

// Interleaved position, normal and texture coordinates of a unit shape's corner.
struct Vertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
};

// Triangles of a unit shape (see MeshRenderer for the sizes). Texture coordinates run from 0
// to 1 over each face of a box or plane (u along the axis after the face's normal axis, v along
// the next: a top face has u across z and v along x), and round a sphere, cylinder or cone (u
// round y, v up; caps are mapped from above).
struct ShapeMesh {
  std::vector<Vertex> vertices;
  std::vector<std::uint16_t> indices;  // three a triangle
};

// Each corner is stored once and shared by the triangles that meet there: software GL then
// shades it once rather than once a triangle.
ShapeMesh BuildShape(Shape shape);

}  // namespace engine
