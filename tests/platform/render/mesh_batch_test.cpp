#include "platform/render/mesh_batch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::MeshBatch;
using engine::MeshPass;
using engine::MeshRenderer;
using engine::Shape;
using engine::ShapeMesh;

constexpr float kEps = 1e-5f;

void ExpectNear(glm::vec3 got, glm::vec3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
  EXPECT_NEAR(got.z, want.z, kEps) << what;
}

// The batch's triangles wound against their corners' normals (drawn inside out when culled).
int FacingIn(const MeshBatch& batch) {
  int wrong = 0;
  for (std::size_t t = 0; t + 2 < batch.indices.size(); t += 3) {
    const engine::BatchVertex& a = batch.vertices[batch.indices[t]];
    const engine::BatchVertex& b = batch.vertices[batch.indices[t + 1]];
    const engine::BatchVertex& d = batch.vertices[batch.indices[t + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
    if (glm::dot(face, a.normal + b.normal + d.normal) <= 0.0f) ++wrong;
  }
  return wrong;
}

// One small triangle for every shape, so that a batch's corners can be followed one by one.
std::vector<ShapeMesh> Triangles() {
  ShapeMesh tri;
  tri.vertices = {{0.5f, 0, 0, 1, 0, 0, 0.25f, 0.5f},
                  {0, 0.5f, 0, 0.70710678f, 0.70710678f, 0, 1, 0},
                  {0, 0, 0.5f, 0, 0, 1, 0, 1}};
  tri.indices = {0, 1, 2};
  return std::vector<ShapeMesh>(5, tri);
}

std::vector<const MeshRenderer*> Pointers(const std::vector<std::unique_ptr<MeshRenderer>>& parts) {
  std::vector<const MeshRenderer*> out;
  for (const auto& part : parts) out.push_back(part.get());
  return out;
}

// Each part's corners are placed by its own offset, turn and size, keep its colour, and its
// triangles are renumbered past the parts before it.
TEST(MergeMeshesTest, PlacesEachPartInTheObjectsSpaceWithItsColour) {
  std::vector<std::unique_ptr<MeshRenderer>> parts;
  auto& plain = *parts.emplace_back(std::make_unique<MeshRenderer>());
  plain.colour = {0.2f, 0.4f, 0.6f, 1.0f};
  auto& turned = *parts.emplace_back(std::make_unique<MeshRenderer>());
  turned.colour = {1.0f, 0.0f, 0.5f, 1.0f};
  turned.offset = {2.0f, 0.0f, 0.0f};
  turned.size = {2.0f, 4.0f, 3.0f};
  turned.rotation = {0.0f, 90.0f, 0.0f};  // +x turns to -z
  const std::vector<MeshBatch> batches = engine::MergeMeshes(Pointers(parts), Triangles());
  ASSERT_EQ(batches.size(), 1u);
  const MeshBatch& batch = batches[0];
  ASSERT_EQ(batch.vertices.size(), 6u);
  EXPECT_THAT(batch.indices, ::testing::ElementsAre(0, 1, 2, 3, 4, 5));

  ExpectNear(batch.vertices[0].position, {0.5f, 0, 0}, "plain corner");
  ExpectNear(batch.vertices[3].position, {2.0f, 0, -1.0f}, "turned x corner");
  ExpectNear(batch.vertices[4].position, {2.0f, 2.0f, 0}, "turned y corner");
  ExpectNear(batch.vertices[5].position, {3.5f, 0, 0}, "turned z corner");
  // Normals turn with the part and stay unit long; a slanted one leans away from the long axis.
  ExpectNear(batch.vertices[3].normal, {0, 0, -1}, "turned x normal");
  ExpectNear(batch.vertices[4].normal, glm::normalize(glm::vec3(0, 1.0f / 4.0f, -1.0f / 2.0f)),
             "turned slanted normal");
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(batch.vertices[i].colour, i < 3 ? plain.colour : turned.colour) << "corner " << i;
  }
  ExpectNear(batch.min, {0, 0, -1.0f}, "box min");
  ExpectNear(batch.max, {3.5f, 2.0f, 0.5f}, "box max");
}

// A textured box repeats its texture by the size of each face, as the shader does for a shape
// drawn on its own: every corner's coordinates are the unit box's times its face's span.
TEST(MergeMeshesTest, TextureCoordinatesRepeatBySizeOfEachFace) {
  MeshRenderer box;
  box.shape = Shape::kBox;
  box.texture = "dirt";
  box.size = {8.0f, 1.0f, 2.0f};
  box.textureScale = 0.5f;
  std::vector<ShapeMesh> shapes;
  for (int s = 0; s < 5; ++s) shapes.push_back(engine::BuildShape(static_cast<Shape>(s)));
  const MeshRenderer* parts[] = {&box};
  const std::vector<MeshBatch> batches = engine::MergeMeshes(parts, shapes);
  ASSERT_EQ(batches.size(), 1u);
  const ShapeMesh& unit = shapes[0];
  ASSERT_EQ(batches[0].vertices.size(), unit.vertices.size());
  struct Face {
    int axis;
    glm::vec2 span;  // the two axes after the normal's, at half a repeat a unit
  };
  const Face faces[] = {{0, {0.5f, 1.0f}}, {1, {1.0f, 4.0f}}, {2, {4.0f, 0.5f}}};
  int checked = 0;
  for (std::size_t i = 0; i < unit.vertices.size(); ++i) {
    const auto& v = unit.vertices[i];
    const glm::vec3 n(v.nx, v.ny, v.nz);
    for (const Face& face : faces) {
      if (std::abs(n[face.axis]) < 0.5f) continue;
      const glm::vec2 uv = batches[0].vertices[i].uv;
      EXPECT_NEAR(uv.x, v.u * face.span.x, kEps) << "corner " << i << " axis " << face.axis;
      EXPECT_NEAR(uv.y, v.v * face.span.y, kEps) << "corner " << i << " axis " << face.axis;
      ++checked;
    }
  }
  EXPECT_EQ(checked, static_cast<int>(unit.vertices.size()));
}

// Culling keeps a merged triangle only when it faces out: a part mirrored by a negative size
// (one axis or three) must have its triangles turned back, one mirrored twice over (a half turn)
// or merely turned must not.
TEST(MergeMeshesTest, MergedTrianglesFaceOutHoweverThePartIsSized) {
  struct Case {
    const char* name;
    glm::vec3 size;
    glm::vec3 rotation;
  };
  const Case cases[] = {
      {"plain", {1, 1, 1}, {0, 0, 0}},
      {"mirrored in x", {-1, 1, 1}, {0, 0, 0}},
      {"mirrored in y and z", {1, -2, -0.5f}, {0, 0, 0}},
      {"mirrored in all three", {-1, -1, -3}, {0, 0, 0}},
      {"turned and mirrored", {2, 1, -1}, {0, 90, 30}},
  };
  std::vector<ShapeMesh> shapes;
  for (int s = 0; s < 5; ++s) shapes.push_back(engine::BuildShape(static_cast<Shape>(s)));
  for (const Case& c : cases) {
    MeshRenderer part;
    part.shape = Shape::kSphere;
    part.size = c.size;
    part.rotation = c.rotation;
    const MeshRenderer* parts[] = {&part};
    const std::vector<MeshBatch> batches = engine::MergeMeshes(parts, shapes);
    ASSERT_EQ(batches.size(), 1u) << c.name;
    const MeshBatch& batch = batches[0];
    const int wrong = FacingIn(batch);
    EXPECT_EQ(wrong, 0) << c.name << ": of " << batch.indices.size() / 3 << " triangles";
  }
}

// A shape merged as it stands in the world (a rain streak, a figure's part) is placed by its
// whole matrix, a parent's mirroring included: its corners land where the matrix puts them,
// its triangles still face out, and a second shape's are numbered after the first's.
TEST(MergeMeshesTest, AShapeAppendedByItsWorldMatrixLandsWhereItIsAndFacesOut) {
  struct Case {
    const char* name;
    glm::mat4 model;
  };
  const glm::mat4 one(1.0f);
  const Case cases[] = {
      {"moved", glm::translate(one, {3.0f, -1.0f, 12.0f})},
      {"under a mirrored parent",
       glm::scale(glm::translate(one, {-2.0f, 0.0f, 5.0f}), {-1.0f, 1.0f, 1.0f})},
      {"turned, stretched and mirrored",
       glm::scale(glm::rotate(one, 0.7f, glm::vec3(0.3f, 1.0f, 0.2f)), {0.03f, 0.6f, -0.03f})},
  };
  const ShapeMesh box = engine::BuildShape(Shape::kBox);
  for (const Case& c : cases) {
    MeshRenderer part;
    part.shape = Shape::kBox;
    part.colour = {0.9f, 0.9f, 1.0f, 0.7f};
    MeshBatch batch;
    engine::AppendShape(batch, part, box, c.model);
    engine::AppendShape(batch, part, box, c.model);
    ASSERT_EQ(batch.vertices.size(), 2 * box.vertices.size()) << c.name;
    ASSERT_EQ(batch.indices.size(), 2 * box.indices.size()) << c.name;
    for (std::size_t i = 0; i < box.vertices.size(); ++i) {
      const engine::Vertex& v = box.vertices[i];
      ExpectNear(batch.vertices[i].position, glm::vec3(c.model * glm::vec4(v.px, v.py, v.pz, 1.0f)),
                 c.name);
      EXPECT_NEAR(glm::length(batch.vertices[i].normal), 1.0f, kEps) << c.name;
      EXPECT_EQ(batch.vertices[i].colour, part.colour) << c.name;
    }
    const int wrong = FacingIn(batch);
    EXPECT_EQ(wrong, 0) << c.name;
    const std::size_t half = box.indices.size();
    EXPECT_EQ(*std::min_element(batch.indices.begin() + half, batch.indices.end()),
              box.vertices.size())
        << c.name;
  }
}

// Which parts share a batch: opaque and backdrop ones by texture and light wherever they are,
// see-through ones only with the see-through part just before them, so blending keeps its order.
TEST(MergeMeshesTest, GroupsPartsByPassTextureAndLight) {
  struct Piece {
    std::string texture;
    float alpha = 1.0f;
    bool backdrop = false;
    bool unlit = false;
    bool enabled = true;
  };
  struct Want {
    MeshPass pass;
    std::string texture;
    std::size_t parts;
  };
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<Want> want;
  };
  const Case cases[] = {
      {"one texture, apart",
       {{"grass"}, {""}, {"grass"}},
       {{MeshPass::kOpaque, "grass", 2}, {MeshPass::kOpaque, "", 1}}},
      {"backdrop on its own",
       {{"grass"}, {"grass", 1.0f, true}, {"grass"}},
       {{MeshPass::kOpaque, "grass", 2}, {MeshPass::kBackdrop, "grass", 1}}},
      {"unlit on its own",
       {{""}, {"", 1.0f, false, true}, {""}},
       {{MeshPass::kOpaque, "", 2}, {MeshPass::kOpaque, "", 1}}},
      {"see-through in a row", {{"", 0.5f}, {"", 0.8f}}, {{MeshPass::kSeeThrough, "", 2}}},
      {"see-through keeps its order",
       {{"", 0.5f}, {"water", 0.5f}, {"", 0.5f}},
       {{MeshPass::kSeeThrough, "", 1},
        {MeshPass::kSeeThrough, "water", 1},
        {MeshPass::kSeeThrough, "", 1}}},
      {"an opaque part between see-through ones",
       {{"", 0.5f}, {""}, {"", 0.5f}},
       {{MeshPass::kSeeThrough, "", 2}, {MeshPass::kOpaque, "", 1}}},
      {"hidden parts left out",
       {{"", 1.0f, false, false, false}, {"wood"}, {"wood", 1.0f, false, false, false}},
       {{MeshPass::kOpaque, "wood", 1}}},
  };
  const std::vector<ShapeMesh> shapes = Triangles();
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<MeshRenderer>> parts;
    for (const Piece& piece : c.pieces) {
      auto& part = *parts.emplace_back(std::make_unique<MeshRenderer>());
      part.texture = piece.texture;
      part.colour.a = piece.alpha;
      part.backdrop = piece.backdrop;
      part.unlit = piece.unlit;
      part.enabled = piece.enabled;
    }
    const std::vector<MeshBatch> batches = engine::MergeMeshes(Pointers(parts), shapes);
    ASSERT_EQ(batches.size(), c.want.size()) << c.name;
    for (std::size_t i = 0; i < batches.size(); ++i) {
      EXPECT_EQ(batches[i].pass, c.want[i].pass) << c.name << " batch " << i;
      EXPECT_EQ(batches[i].texture, c.want[i].texture) << c.name << " batch " << i;
      EXPECT_EQ(batches[i].vertices.size(), 3 * c.want[i].parts) << c.name << " batch " << i;
      EXPECT_EQ(batches[i].indices.size(), 3 * c.want[i].parts) << c.name << " batch " << i;
    }
  }
}

// Parts dressed alike share a key, so their batch is merged once; any change a merge would see
// gives a new one.
TEST(MeshesKeyTest, FollowsEverythingAMergeReads) {
  auto dress = [](MeshRenderer& part) {
    part.shape = Shape::kCone;
    part.colour = {0.1f, 0.5f, 0.2f, 1.0f};
    part.offset = {3.0f, 2.0f, 1.0f};
    part.size = {2.0f, 5.0f, 2.0f};
    part.texture = "wood";
  };
  MeshRenderer a, b, other;
  dress(a);
  dress(b);
  dress(other);
  const MeshRenderer* first[] = {&a, &other};
  const MeshRenderer* alike[] = {&b, &other};
  const std::uint64_t key = engine::MeshesKey(first);
  EXPECT_EQ(engine::MeshesKey(alike), key);
  const MeshRenderer* fewer[] = {&a};
  const MeshRenderer* swapped[] = {&other, &a};
  EXPECT_NE(engine::MeshesKey(fewer), key);
  other.shape = Shape::kBox;
  EXPECT_NE(engine::MeshesKey(swapped), engine::MeshesKey(first)) << "order";
  other.shape = Shape::kCone;

  const std::vector<std::pair<const char*, std::function<void(MeshRenderer&)>>> changes = {
      {"shape", [](MeshRenderer& m) { m.shape = Shape::kSphere; }},
      {"colour", [](MeshRenderer& m) { m.colour.g = 0.51f; }},
      {"alpha", [](MeshRenderer& m) { m.colour.a = 0.5f; }},
      {"offset", [](MeshRenderer& m) { m.offset.z = 1.5f; }},
      {"size", [](MeshRenderer& m) { m.size.x = 2.5f; }},
      {"rotation", [](MeshRenderer& m) { m.rotation.y = 10.0f; }},
      {"texture", [](MeshRenderer& m) { m.texture = "dirt"; }},
      {"texture scale", [](MeshRenderer& m) { m.textureScale = 2.0f; }},
      {"backdrop", [](MeshRenderer& m) { m.backdrop = true; }},
      {"unlit", [](MeshRenderer& m) { m.unlit = true; }},
      {"enabled", [](MeshRenderer& m) { m.enabled = false; }},
  };
  for (const auto& [name, change] : changes) {
    MeshRenderer changed;
    dress(changed);
    change(changed);
    const MeshRenderer* parts[] = {&changed, &other};
    EXPECT_NE(engine::MeshesKey(parts), key) << name;
  }
}

}  // namespace
