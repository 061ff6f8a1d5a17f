#include "platform/render/shape_mesh.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <array>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <string>
#include <utility>

namespace {

using engine::Detail;
using engine::Shape;
using engine::ShapeMesh;

struct ShapeCase {
  Shape shape;
  const char* name;
  bool closed;  // every shape but the plane encloses its inside
};

constexpr std::array<ShapeCase, 5> kShapes = {{{Shape::kBox, "box", true},
                                               {Shape::kSphere, "sphere", true},
                                               {Shape::kCylinder, "cylinder", true},
                                               {Shape::kCone, "cone", true},
                                               {Shape::kPlane, "plane", false}}};
constexpr std::array<Detail, 3> kDetailLevels = {Detail::kFull, Detail::kMedium, Detail::kLow};

glm::vec3 Position(const ShapeMesh& mesh, std::uint16_t i) {
  const engine::Vertex& v = mesh.vertices.at(i);
  return {v.px, v.py, v.pz};
}

glm::vec3 Normal(const ShapeMesh& mesh, std::uint16_t i) {
  const engine::Vertex& v = mesh.vertices.at(i);
  return {v.nx, v.ny, v.nz};
}

// Back faces are culled, so a triangle that turns the wrong way, or a sliver with no area, is a
// hole in the drawn shape. Each triangle's face (the cross product of its first two edges) must
// point out of the shape (away from its centre, or up for the plane) and the same way as the
// normals its corners are lit by.
TEST(ShapeMeshTest, EveryTriangleOfEveryShapeFacesOut) {
  for (const ShapeCase& c : kShapes) {
    for (Detail detail : kDetailLevels) {
      const ShapeMesh mesh = engine::BuildShape(c.shape, detail);
      const std::string what = fmt::format("{} at detail {}", c.name, static_cast<int>(detail));
      ASSERT_FALSE(mesh.indices.empty()) << what;
      ASSERT_EQ(mesh.indices.size() % 3, 0u) << what;
      for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const std::uint16_t ia = mesh.indices[t], ib = mesh.indices[t + 1],
                            ic = mesh.indices[t + 2];
        const glm::vec3 a = Position(mesh, ia), b = Position(mesh, ib), c3 = Position(mesh, ic);
        const glm::vec3 face = glm::cross(b - a, c3 - a);
        ASSERT_GT(glm::length(face), 1e-6f) << what << ": triangle " << t / 3 << " has no area";
        const glm::vec3 out = c.closed ? (a + b + c3) / 3.0f : glm::vec3(0, 1, 0);
        EXPECT_GT(glm::dot(face, out), 0.0f) << what << ": triangle " << t / 3 << " faces in";
        const glm::vec3 lit = Normal(mesh, ia) + Normal(mesh, ib) + Normal(mesh, ic);
        EXPECT_GT(glm::dot(face, lit), 0.0f)
            << what << ": triangle " << t / 3 << " faces against its normals";
      }
    }
  }
}

// A closed shape has no gap a culled view could look through: every edge, taken by where its
// ends are, is run once each way, by the two triangles that meet there.
TEST(ShapeMeshTest, ClosedShapesShareEveryEdgeBothWays) {
  using Point = std::array<float, 3>;
  for (const ShapeCase& c : kShapes) {
    if (!c.closed) continue;
    for (Detail detail : kDetailLevels) {
      const ShapeMesh mesh = engine::BuildShape(c.shape, detail);
      const std::string what = fmt::format("{} at detail {}", c.name, static_cast<int>(detail));
      // Corners at the same place compare equal once rounded (seams repeat them with other
      // normals or texture coordinates).
      auto at = [&](std::uint16_t i) {
        const glm::vec3 p = glm::round(Position(mesh, i) * 1e4f);
        return Point{p.x, p.y, p.z};
      };
      std::map<std::pair<Point, Point>, int> runs;
      for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k)
          ++runs[{at(mesh.indices[t + k]), at(mesh.indices[t + (k + 1) % 3])}];
      }
      for (const auto& [edge, count] : runs) {
        EXPECT_EQ(count, 1) << what << ": an edge run " << count << " times the same way";
        const auto back = runs.find({edge.second, edge.first});
        EXPECT_TRUE(back != runs.end() && back->second == 1)
            << what << ": an edge with no triangle on its other side";
      }
    }
  }
}

// Lower details cut round shapes into fewer triangles; a box and a plane stay as they are.
TEST(ShapeMeshTest, LowerDetailsHaveFewerTrianglesForRoundShapes) {
  for (const ShapeCase& c : kShapes) {
    const std::size_t full = engine::BuildShape(c.shape, Detail::kFull).indices.size();
    const std::size_t medium = engine::BuildShape(c.shape, Detail::kMedium).indices.size();
    const std::size_t low = engine::BuildShape(c.shape, Detail::kLow).indices.size();
    if (c.shape == Shape::kBox || c.shape == Shape::kPlane) {
      EXPECT_EQ(full, medium) << c.name;
      EXPECT_EQ(full, low) << c.name;
    } else {
      EXPECT_LT(medium, full) << c.name;
      EXPECT_LT(low, medium) << c.name;
    }
  }
}

}  // namespace

namespace {

// A shape's detail follows how large it is drawn: an eye or a far coin a few pixels across is
// cut coarsely, a body close up finely, and a long thin part by its longest side.
TEST(ShapeMeshTest, DetailFollowsTheDrawnSize) {
  // 960 pixels of height under a 60 degree view: about 831 pixels a unit at a unit away.
  const float perUnit = 960.0f / (2.0f * std::tan(glm::radians(30.0f)));
  struct Case {
    const char* name;
    glm::vec3 size;
    float distance;
    Detail want;
  };
  const Case cases[] = {
      {"an eye near her", {0.06f, 0.06f, 0.06f}, 6.0f, Detail::kLow},
      {"a coin far ahead", {0.6f, 0.1f, 0.6f}, 60.0f, Detail::kLow},
      {"a coin half way", {0.6f, 0.1f, 0.6f}, 20.0f, Detail::kMedium},
      {"her body", {0.5f, 0.9f, 0.5f}, 6.0f, Detail::kFull},
      {"a thin tall stem", {0.05f, 2.0f, 0.05f}, 10.0f, Detail::kFull},
  };
  for (const Case& c : cases) {
    const glm::mat4 model =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, c.distance)), c.size);
    const float pixels = engine::PixelsAcross(model, glm::vec3(0.0f), perUnit);
    EXPECT_EQ(engine::DetailFor(pixels), c.want) << c.name << ": " << pixels << " pixels";
  }
}

}  // namespace
