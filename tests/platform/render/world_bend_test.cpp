#include "platform/sdk/world_bend.h"

#include <gtest/gtest.h>

#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"

namespace {

class WorldBendTest : public meadow_test::EngineFixture {
 protected:
  engine::WorldBend& bend = scene().CreateObject("bend").AddComponent<engine::WorldBend>();
};

TEST_F(WorldBendTest, ByDefaultNothingBends) {
  const glm::vec3 p{3.0f, 1.0f, 150.0f};
  EXPECT_EQ(bend.Apply(p), p);
}

// A positive sideways bend is the game's left turn: the far world moves to -x, the left of the
// screen.
TEST_F(WorldBendTest, PointsAheadMoveSidewaysAndDownByTheSquareOfTheirDistance) {
  bend.pivot = {0.0f, 5.0f, -20.0f};
  bend.bias = 10.0f;
  bend.bend = {2.5f, -1.0f};
  // 100 units past the bias: 2.5 x 100^2 x 0.001 = 25 to the left, 10 down.
  const glm::vec3 far = bend.Apply({1.0f, 0.0f, 90.0f});
  EXPECT_FLOAT_EQ(far.x, -24.0f);
  EXPECT_FLOAT_EQ(far.y, -10.0f);
  EXPECT_FLOAT_EQ(far.z, 90.0f);
  // Half as far: a quarter of the offset.
  EXPECT_FLOAT_EQ(bend.Apply({0.0f, 0.0f, 40.0f}).x, -6.25f);
  // Within the bias, and behind the pivot, the world stays straight.
  EXPECT_EQ(bend.Apply({1.0f, 2.0f, -15.0f}), glm::vec3(1.0f, 2.0f, -15.0f));
  EXPECT_EQ(bend.Apply({1.0f, 2.0f, -40.0f}), glm::vec3(1.0f, 2.0f, -40.0f));
  bend.bend.x = -2.5f;  // the other way: to the right
  EXPECT_FLOAT_EQ(bend.Apply({1.0f, 0.0f, 90.0f}).x, 26.0f);
}

TEST_F(WorldBendTest, AShapesModelMatrixPlacesItOnItsObject) {
  engine::GameObject& object = scene().CreateObject("figure");
  object.transform().SetPosition({0.0f, 0.0f, 10.0f});
  object.transform().SetLocalRotation(engine::Euler({0.0f, 90.0f, 0.0f}));
  auto& mesh = object.AddComponent<engine::MeshRenderer>();
  mesh.offset = {36.0f, -0.5f, 0.0f};
  mesh.size = {72.0f, 1.0f, 8.0f};
  const glm::mat4 m = mesh.ModelMatrix();
  // A chunk's ground: its own +x lies along world -z, so its far end is 72 units down -z.
  const glm::vec4 farEnd = m * glm::vec4(0.5f, 0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(farEnd.x, 0.0f, 1e-4);
  EXPECT_NEAR(farEnd.y, -0.5f, 1e-4);
  EXPECT_NEAR(farEnd.z, 10.0f - 72.0f, 1e-3);
}

}  // namespace
