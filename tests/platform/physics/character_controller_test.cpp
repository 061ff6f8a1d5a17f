#include "platform/physics/character_controller.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "support/engine_fixture.h"

namespace {

class CharacterControllerTest : public meadow_test::EngineFixture {
 protected:
  // A box collider of the given size centred at pos.
  engine::BoxCollider& Box(const char* name, glm::vec3 pos, glm::vec3 size,
                           engine::GameObject* parent = nullptr) {
    engine::GameObject& o = scene().CreateObject(name, parent);
    o.transform().SetPosition(pos);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.size = size;
    return box;
  }
  float feet() const { return walker.WorldBounds().min.y; }

  engine::GameObject& princess = scene().CreateObject("Princess");
  // Default box: 0.6 wide and deep, 2 high, standing on the object's origin.
  engine::CharacterController& walker = princess.AddComponent<engine::CharacterController>();
};

TEST_F(CharacterControllerTest, LandsOnASolidBoxAndIsGrounded) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});  // top at 0
  princess.transform().SetPosition({0, 1.2f, 0});
  walker.Move({0, -0.5f, 0});
  EXPECT_FALSE(walker.isGrounded());
  EXPECT_NEAR(feet(), 0.7f, 1e-5f);
  walker.Move({0, -0.5f, 0});
  walker.Move({0, -0.5f, 0});
  EXPECT_TRUE(walker.isGrounded());
  EXPECT_NEAR(feet(), 0.0f, 1e-5f);
  // Walking on the ground is not held by it; a move without a downward part is not grounded.
  walker.Move({2, 0, 3});
  EXPECT_FALSE(walker.isGrounded());
  EXPECT_NEAR(princess.transform().position().x, 2.0f, 1e-5f);
  EXPECT_NEAR(princess.transform().position().z, 3.0f, 1e-5f);
  walker.Move({0.1f, -0.2f, 0});
  EXPECT_TRUE(walker.isGrounded());
  EXPECT_NEAR(feet(), 0.0f, 1e-5f);
}

// Falling first, a walker stepping past a ledge drops beside it instead of landing on it.
TEST_F(CharacterControllerTest, ResolvesDownwardMotionBeforeSideways) {
  Box("Ledge", {2, -0.5f, 0}, {2, 1, 2});  // x from 1 to 3, top at 0
  princess.transform().SetPosition({0, 0.2f, 0});
  walker.Move({1, -0.5f, 0});
  EXPECT_FALSE(walker.isGrounded());
  EXPECT_NEAR(feet(), -0.3f, 1e-5f);
  EXPECT_NEAR(walker.WorldBounds().max.x, 1.0f, 1e-5f);
}

// Rounding in the transform never sinks a resting walker into the floor it stands on.
TEST_F(CharacterControllerTest, StaysOnTheFloorOverManySmallSteps) {
  Box("Ground", {0.37f, -0.4f, -0.21f}, {40, 1, 40});
  princess.transform().SetPosition({0.011f, 0.9f, -0.033f});
  int grounded = 0;
  for (int i = 0; i < 400; ++i) {
    walker.Move({0.0131f, -0.0491f, 0.0277f});
    grounded += walker.isGrounded() ? 1 : 0;
  }
  EXPECT_NEAR(feet(), 0.1f, 1e-4f);
  EXPECT_GT(grounded, 350);
  EXPECT_NEAR(princess.transform().position().x, 0.011f + 400 * 0.0131f, 1e-3f);
}

TEST_F(CharacterControllerTest, SlidesAlongAWall) {
  Box("Wall", {2, 1, 0}, {1, 4, 20});  // its face at x = 1.5
  walker.Move({3, 0, 2});
  EXPECT_NEAR(walker.WorldBounds().max.x, 1.5f, 1e-5f);
  EXPECT_NEAR(princess.transform().position().z, 2.0f, 1e-5f);
  // Along the face and away from it the wall no longer holds anything back.
  walker.Move({0, 0, -5});
  walker.Move({-1, 0, 0});
  EXPECT_NEAR(princess.transform().position().z, -3.0f, 1e-5f);
  EXPECT_NEAR(walker.WorldBounds().max.x, 0.5f, 1e-5f);
}

TEST_F(CharacterControllerTest, OnlySolidCollidersOfOtherObjectsBlock) {
  struct Row {
    const char* name;
    std::function<void(engine::BoxCollider& ground)> setUp;
    bool blocks;
  };
  const Row rows[] = {
      {"solid", [](engine::BoxCollider&) {}, true},
      {"trigger", [](engine::BoxCollider& g) { g.isTrigger = true; }, false},
      {"disabled", [](engine::BoxCollider& g) { g.SetEnabled(false); }, false},
      {"hidden", [](engine::BoxCollider& g) { g.gameObject().SetActive(false); }, false},
      {"already overlapping", [](engine::BoxCollider& g) { g.center.y = 1.5f; }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    princess.transform().SetPosition({0, 1, 0});
    engine::BoxCollider& ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    row.setUp(ground);
    walker.Move({0, -2, 0});
    EXPECT_EQ(walker.isGrounded(), row.blocks);
    EXPECT_NEAR(feet(), row.blocks ? 0.0f : -1.0f, 1e-5f);
    scene().Destroy(ground.gameObject());
    Frames(1);
  }
  // The walker's own child bodies travel with it.
  princess.transform().SetPosition({0, 1, 0});
  Box("Feet", {0, 0.5f, 0}, {1, 1, 1}, &princess);
  walker.Move({0, -2, 0});
  EXPECT_NEAR(feet(), -1.0f, 1e-5f);
}

TEST_F(CharacterControllerTest, HiddenWalkerDoesNotMove) {
  princess.SetActive(false);
  walker.Move({1, 0, 0});
  EXPECT_EQ(princess.transform().position(), glm::vec3(0));
  EXPECT_TRUE(sink.Logged({"CharacterController.Move", "Princess"}));
}

}  // namespace
