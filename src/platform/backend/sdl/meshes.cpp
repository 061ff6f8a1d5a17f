/*
 * Builds each unit shape as a flat list of unindexed triangles centred on the origin. BuildShape
 * picks a generator, which works out corners and normals and appends them through Push, directly
 * or by way of Quad. Nothing is kept between calls: each fills and returns its own vector.
 */
#include "platform/backend/sdl/meshes.h"

#include <cmath>
#include <glm/glm.hpp>

namespace engine::sdl {

namespace {

// Counts both the slices round and the sphere's rings, so a sphere costs 12 * 12 * 6 = 864
// vertices.
constexpr int kSegments = 12;  // enough for small round figures; software GL pays per vertex
constexpr float kPi = 3.14159265f;

void Push(std::vector<Vertex>& out, glm::vec3 p, glm::vec3 n) {
  out.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
}

void Quad(std::vector<Vertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
          glm::vec3 n) {
  for (glm::vec3 p : {a, b, c, a, c, d}) Push(out, p, n);
}

std::vector<Vertex> Box() {
  std::vector<Vertex> out;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = sign;
      glm::vec3 u(0.0f), v(0.0f);
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      // Swapping keeps u x v along n: for axis 0 it points to +x with sign 1 and to -x with sign
      // -1, so both faces run counter-clockwise seen from outside.
      if (sign < 0) std::swap(u, v);
      const glm::vec3 c = n * 0.5f;
      Quad(out, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  }
  return out;
}

glm::vec3 SpherePoint(int i, int j) {
  const float theta = kPi * static_cast<float>(j) / kSegments;
  const float phi = 2.0f * kPi * static_cast<float>(i) / kSegments;
  return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

std::vector<Vertex> Sphere() {
  std::vector<Vertex> out;
  for (int j = 0; j < kSegments; ++j) {
    for (int i = 0; i < kSegments; ++i) {
      const glm::vec3 a = SpherePoint(i, j), b = SpherePoint(i + 1, j);
      const glm::vec3 c = SpherePoint(i + 1, j + 1), d = SpherePoint(i, j + 1);
      // A point at unit length is its own normal; halving it gives radius 0.5. At the poles two
      // corners all but coincide, so one triangle of the pair has no area.
      for (glm::vec3 p : {a, c, b, a, d, c}) Push(out, p * 0.5f, p);
    }
  }
  return out;
}

// A cylinder (top radius 0.5) or a cone (top radius 0), height 1 centred on the origin.
std::vector<Vertex> Round(float topRadius) {
  std::vector<Vertex> out;
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2.0f * kPi * i / kSegments, a1 = 2.0f * kPi * (i + 1) / kSegments;
    const glm::vec3 r0(std::cos(a0), 0.0f, std::sin(a0)), r1(std::cos(a1), 0.0f, std::sin(a1));
    const glm::vec3 up(0.0f, 0.5f, 0.0f);
    // The side's lean: 0 for a cylinder keeps the normals level; 0.5 for a cone matches radius 0.5
    // lost over height 1.
    const float slope = 0.5f - topRadius;
    const glm::vec3 n0 = glm::normalize(r0 + glm::vec3(0, slope, 0));
    const glm::vec3 n1 = glm::normalize(r1 + glm::vec3(0, slope, 0));
    const glm::vec3 b0 = r0 * 0.5f - up, b1 = r1 * 0.5f - up;
    const glm::vec3 t0 = r0 * topRadius + up, t1 = r1 * topRadius + up;
    for (auto [p, n] : {std::pair{b0, n0}, {t1, n1}, {b1, n1}, {b0, n0}, {t0, n0}, {t1, n1}})
      Push(out, p, n);
    for (glm::vec3 p : {-up, b1, b0}) Push(out, p, {0, -1, 0});
    if (topRadius > 0.0f)
      for (glm::vec3 p : {up, t0, t1}) Push(out, p, {0, 1, 0});
  }
  return out;
}

std::vector<Vertex> Plane() {
  std::vector<Vertex> out;
  Quad(out, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
  return out;
}

}  // namespace

std::vector<Vertex> BuildShape(Shape shape) {
  switch (shape) {
    case Shape::kBox: return Box();
    case Shape::kSphere: return Sphere();
    case Shape::kCylinder: return Round(0.5f);
    case Shape::kCone: return Round(0.0f);
    case Shape::kPlane: return Plane();
  }
  // Reached only by a value outside the enum, which gets no triangles.
  return {};
}

}  // namespace engine::sdl
