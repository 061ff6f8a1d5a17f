#include "platform/anim/tween.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "support/engine_fixture.h"

namespace {

using TweenTest = meadow_test::EngineFixture;

constexpr double kEighth = 0.125;

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-5f) << "axis " << k;
}

// From (0, 0, 0) to (4, 0, 0) over 1 s with arcs of height 2.
TEST_F(TweenTest, JumpArcsPeakAtTheirPowerHalfwayThrough) {
  struct Row {
    int jumps;
    int eighths;  // frames of 0.125 s
    glm::vec3 expected;
  };
  const Row rows[] = {{1, 2, {1, 1.5f, 0}}, {1, 4, {2, 2, 0}}, {1, 6, {3, 1.5f, 0}},
                      {2, 2, {1, 2, 0}},    {2, 4, {2, 0, 0}}, {2, 6, {3, 2, 0}},
                      {0, 4, {2, 2, 0}}};  // fewer than one jump is one jump
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.jumps) + " jumps, " + std::to_string(row.eighths) + "/8 s");
    engine::GameObject& o = scene().CreateObject("Unicorn");
    engine::LocalJump(o, {4, 0, 0}, 2.0f, row.jumps, 1.0f, false);
    Frames(row.eighths, kEighth);
    ExpectNear(o.transform().localPosition(), row.expected);
    EXPECT_TRUE(o.GetComponent<engine::TweenPlayer>()->isPlaying());
    scene().Destroy(o);
  }
}

TEST_F(TweenTest, JumpLandsExactlyOnItsEndPoint) {
  engine::GameObject& parent = scene().CreateObject("Holder");
  parent.transform().SetPosition({5, 1, 0});
  engine::GameObject& o = scene().CreateObject("Unicorn", &parent);
  o.transform().SetLocalPosition({0.1f, 0.05f, 0});
  const glm::vec3 end(0.3f, 0.1f, -0.7f);
  engine::LocalJump(o, end, 1.3f, 1, 0.5f, false);
  Tick(0.6);
  EXPECT_EQ(o.transform().localPosition(), end);
  EXPECT_FALSE(o.GetComponent<engine::TweenPlayer>()->isPlaying());
}

TEST_F(TweenTest, SnappingRoundsTheWayButNotTheLanding) {
  engine::GameObject& o = scene().CreateObject("Unicorn");
  const glm::vec3 end(3, 0, 0.4f);
  engine::LocalJump(o, end, 1.4f, 1, 1.0f, true);
  Frames(4, kEighth);
  EXPECT_EQ(o.transform().localPosition(), glm::vec3(2, 1, 0));  // (1.5, 1.4, 0.2) rounded
  Frames(4, kEighth);
  EXPECT_EQ(o.transform().localPosition(), end);
}

TEST_F(TweenTest, HiddenObjectDoesNotAdvance) {
  engine::GameObject& o = scene().CreateObject("Unicorn");
  engine::LocalJump(o, {4, 0, 0}, 2.0f, 1, 1.0f, false);
  Frames(2, kEighth);
  o.SetActive(false);
  Frames(4, kEighth);
  ExpectNear(o.transform().localPosition(), {1, 1.5f, 0});
  o.SetActive(true);
  Frames(2, kEighth);
  ExpectNear(o.transform().localPosition(), {2, 2, 0});
}

TEST_F(TweenTest, NewTweenReplacesTheRunningOneFromWhereItIs) {
  engine::GameObject& o = scene().CreateObject("Unicorn");
  engine::LocalJump(o, {4, 0, 0}, 2.0f, 1, 1.0f, false);
  Frames(4, kEighth);  // at (2, 2, 0)
  engine::LocalJump(o, {2, 0, 2}, 0.0f, 1, 0.5f, false);
  EXPECT_EQ(o.GetComponents<engine::TweenPlayer>().size(), 1u);
  Frames(2, kEighth);
  ExpectNear(o.transform().localPosition(), {2, 1, 1});
  Frames(4, kEighth);
  EXPECT_EQ(o.transform().localPosition(), glm::vec3(2, 0, 2));
}

TEST_F(TweenTest, MoveToGoesInAStraightWorldLine) {
  engine::GameObject& parent = scene().CreateObject("Holder");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetLocalScale(glm::vec3(2));
  engine::GameObject& o = scene().CreateObject("Bear", &parent);
  engine::MoveTo(o, {12, 2, 4}, 1.0f);
  Frames(4, kEighth);
  ExpectNear(o.transform().position(), {11, 1, 2});
  Frames(4, kEighth);
  ExpectNear(o.transform().position(), {12, 2, 4});
  EXPECT_FALSE(o.GetComponent<engine::TweenPlayer>()->isPlaying());
}

}  // namespace
