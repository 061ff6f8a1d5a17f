#pragma once

#include <cstdint>
#include <glm/glm.hpp>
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
// every detail. The renderer picks it by how large the shape is drawn. The coarser cuts are
// widened a little round y, so that they cover as much of the screen as the full one does.
enum class Detail { kFull, kMedium, kLow };
inline constexpr int kDetails = 3;

// The detail a round shape is drawn at when it is this many pixels across on screen: the
// fewer triangles the smaller, so that its outline stays within about a pixel of a circle.
Detail DetailFor(float pixelsAcross);

// About how many pixels across a unit shape placed by model is drawn, seen from eye, with
// pixelsPerUnit the pixels a unit spans at a unit's distance (the view's height in pixels over
// twice the tangent of half its field of view).
float PixelsAcross(const glm::mat4& model, glm::vec3 eye, float pixelsPerUnit);

// Each corner is stored once and shared by the triangles that meet there: software GL then
// shades it once rather than once a triangle.
ShapeMesh BuildShape(Shape shape, Detail detail = Detail::kFull);

}  // namespace engine
