#include "platform/render/shape_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/glm.hpp>
#include <map>
#include <utility>

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;

// Segments round a round shape, and a sphere's bands from pole to pole. The full detail is
// enough for a figure's body close up; software GL pays per triangle, so parts a few pixels
// across take fewer.
struct Rounds {
  int segments;
  int rings;
};

Rounds RoundsOf(Detail detail) {
  switch (detail) {
    case Detail::kFull: return {12, 8};
    case Detail::kMedium: return {8, 6};
    case Detail::kLow: return {6, 4};
  }
  return {12, 8};
}

void Push(std::vector<Vertex>& out, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
}

// A flat face of a unit shape, its coordinates taken from the two axes after the normal's.
void Quad(std::vector<Vertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n,
          int axis) {
  const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
  for (glm::vec3 p : {a, b, c, a, c, d}) Push(out, p, n, {p[ua] + 0.5f, p[va] + 0.5f});
}

// The cap of a round shape, mapped from above.
glm::vec2 CapUv(glm::vec3 p) { return {p.z + 0.5f, p.x + 0.5f}; }

std::vector<Vertex> Box() {
  std::vector<Vertex> out;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = sign;
      glm::vec3 u(0.0f), v(0.0f);
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      if (sign < 0) std::swap(u, v);
      const glm::vec3 c = n * 0.5f;
      Quad(out, c - u - v, c + u - v, c + u + v, c - u + v, n, axis);
    }
  }
  return out;
}

// A coarser cut of a round shape lies inside the full one and looks smaller (an eye half sunk
// in a head shrinks by more): its outline is widened to cover the area the full detail's does.
float Widening(Rounds r) {
  auto area = [](int segments) {
    return static_cast<float>(segments) * std::sin(2.0f * kPi / static_cast<float>(segments));
  };
  return std::sqrt(area(RoundsOf(Detail::kFull).segments) / area(r.segments));
}

glm::vec3 SpherePoint(int i, int j, Rounds r) {
  const float theta = kPi * static_cast<float>(j) / r.rings;
  const float phi = 2.0f * kPi * static_cast<float>(i) / r.segments;
  return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

std::vector<Vertex> Sphere(Rounds r) {
  std::vector<Vertex> out;
  const float widen = Widening(r);
  for (int j = 0; j < r.rings; ++j) {
    for (int i = 0; i < r.segments; ++i) {
      auto corner = [&](int di, int dj) {
        return std::pair{SpherePoint(i + di, j + dj, r),
                         glm::vec2(static_cast<float>(i + di) / r.segments,
                                   1.0f - static_cast<float>(j + dj) / r.rings)};
      };
      const auto a = corner(0, 0), b = corner(1, 0), c = corner(1, 1), d = corner(0, 1);
      // At the poles one of the band's two triangles has no area: it is left out.
      if (j > 0)
        for (const auto& [p, uv] : {a, b, c}) Push(out, p * (0.5f * widen), p, uv);
      if (j < r.rings - 1)
        for (const auto& [p, uv] : {a, c, d}) Push(out, p * (0.5f * widen), p, uv);
    }
  }
  return out;
}

// A cylinder (top radius 0.5) or a cone (top radius 0), height 1 centred on the origin.
std::vector<Vertex> Round(float topRadius, Rounds r) {
  std::vector<Vertex> out;
  const int n = r.segments;
  for (int i = 0; i < n; ++i) {
    const float a0 = 2.0f * kPi * i / n, a1 = 2.0f * kPi * (i + 1) / n;
    const glm::vec3 r0(std::cos(a0), 0.0f, std::sin(a0)), r1(std::cos(a1), 0.0f, std::sin(a1));
    const glm::vec3 up(0.0f, 0.5f, 0.0f);
    const float slope = 0.5f - topRadius;
    const glm::vec3 n0 = glm::normalize(r0 + glm::vec3(0, slope, 0));
    const glm::vec3 n1 = glm::normalize(r1 + glm::vec3(0, slope, 0));
    const float widen = Widening(r);
    const glm::vec3 b0 = r0 * (0.5f * widen) - up, b1 = r1 * (0.5f * widen) - up;
    const glm::vec3 t0 = r0 * (topRadius * widen) + up, t1 = r1 * (topRadius * widen) + up;
    const float u0 = static_cast<float>(i) / n, u1 = static_cast<float>(i + 1) / n;
    struct Corner {
      glm::vec3 p, n;
      glm::vec2 uv;
    };
    for (const Corner& c : {Corner{b0, n0, {u0, 0}}, {t1, n1, {u1, 1}}, {b1, n1, {u1, 0}}})
      Push(out, c.p, c.n, c.uv);
    // A cone's apex is one point: its side is one triangle a segment.
    if (topRadius > 0.0f)
      for (const Corner& c : {Corner{b0, n0, {u0, 0}}, {t0, n0, {u0, 1}}, {t1, n1, {u1, 1}}})
        Push(out, c.p, c.n, c.uv);
    for (glm::vec3 p : {-up, b0, b1}) Push(out, p, {0, -1, 0}, CapUv(p));
    if (topRadius > 0.0f)
      for (glm::vec3 p : {up, t1, t0}) Push(out, p, {0, 1, 0}, CapUv(p));
  }
  return out;
}

std::vector<Vertex> Plane() {
  std::vector<Vertex> out;
  Quad(out, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0}, 1);
  return out;
}

std::vector<Vertex> Triangles(Shape shape, Detail detail) {
  switch (shape) {
    case Shape::kBox: return Box();
    case Shape::kSphere: return Sphere(RoundsOf(detail));
    case Shape::kCylinder: return Round(0.5f, RoundsOf(detail));
    case Shape::kCone: return Round(0.0f, RoundsOf(detail));
    case Shape::kPlane: return Plane();
  }
  return {};
}

}  // namespace

Detail DetailFor(float pixelsAcross) {
  if (pixelsAcross >= 32.0f) return Detail::kFull;
  return pixelsAcross >= 12.0f ? Detail::kMedium : Detail::kLow;
}

// The shape's widest extent (its unit cube's longest axis after the matrix) over its distance.
float PixelsAcross(const glm::mat4& model, glm::vec3 eye, float pixelsPerUnit) {
  const float across = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                 glm::length(glm::vec3(model[2]))});
  const float distance = std::max(glm::length(glm::vec3(model[3]) - eye), 1e-3f);
  return across / distance * pixelsPerUnit;
}

ShapeMesh BuildShape(Shape shape, Detail detail) {
  ShapeMesh mesh;
  // Corners made by the same sums are bit for bit equal, so they are found by their bytes.
  std::map<std::array<float, 8>, std::uint16_t> seen;
  for (const Vertex& v : Triangles(shape, detail)) {
    const std::array<float, 8> key{v.px, v.py, v.pz, v.nx, v.ny, v.nz, v.u, v.v};
    auto [it, added] = seen.emplace(key, static_cast<std::uint16_t>(mesh.vertices.size()));
    if (added) mesh.vertices.push_back(v);
    mesh.indices.push_back(it->second);
  }
  return mesh;
}

}  // namespace engine
