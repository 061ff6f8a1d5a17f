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
// round y, v up; caps are mapped from above). Every triangle turns counter-clockwise about its
// outward normal in the shape's own axes (the cross product of its first two edges points out
// of the shape, a plane's up); the renderer's view mirrors one axis, so it draws clockwise
// triangles as front faces and culls the others.
struct ShapeMesh {
  std::vector<Vertex> vertices;
  std::vector<std::uint16_t> indices;  // three a triangle
};

// How finely a round shape (sphere, cylinder, cone) is cut: boxes and planes are the same at
// every detail. The renderer picks it by how large the shape is drawn.
enum class Detail { kFull, kMedium, kLow };
inline constexpr int kDetails = 3;

// Each corner is stored once and shared by the triangles that meet there: software GL then
// shades it once rather than once a triangle.
ShapeMesh BuildShape(Shape shape, Detail detail = Detail::kFull);

}  // namespace engine
