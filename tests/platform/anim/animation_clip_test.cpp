/*
 * Checks how animation clips are sampled and applied, by passing times in directly instead of
 * running frames. A curve turns a time into a value, the clip time wraps or clamps elapsed time,
 * and the tracks write values to objects found by path below a root. A rest pose captured before a
 * clip is applied can undo what the clip wrote.
 */
#include "platform/anim/animation_clip.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "support/engine_fixture.h"

namespace {

using AnimationClipTest = meadow_test::EngineFixture;
using engine::AnimatedProperty;

TEST(AnimationCurve, IsLinearBetweenKeysAndHeldFlatOutside) {
  const engine::AnimationCurve curve{{{0.5f, 1.0f}, {1.0f, 3.0f}, {2.0f, -1.0f}}};
  struct Row {
    float t;
    float value;
  };
  // 0.75 is halfway from the key at 0.5 to the key at 1.0, so the value is halfway from 1 to 3.
  // 1.5 is midway between 3 and -1, which gives 1.
  const Row rows[] = {{-1.0f, 1.0f}, {0.5f, 1.0f},  {0.75f, 2.0f}, {1.0f, 3.0f},
                      {1.5f, 1.0f},  {2.0f, -1.0f}, {9.0f, -1.0f}};
  for (const Row& row : rows) EXPECT_FLOAT_EQ(curve.Evaluate(row.t), row.value) << "t " << row.t;
  EXPECT_FLOAT_EQ(engine::AnimationCurve{}.Evaluate(0.3f), 0.0f);
}

TEST(AnimationClip, LoopingClipWrapsAndOtherClipsClamp) {
  const engine::AnimationClip looping{"run", 0.5f, true, {}};
  const engine::AnimationClip once{"jump", 0.5f, false, {}};
  // 1.125 s holds two full runs of 0.5 s and leaves 0.125 s of the third.
  EXPECT_FLOAT_EQ(engine::ClipTime(looping, 1.125f), 0.125f);
  EXPECT_FLOAT_EQ(engine::ClipTime(once, 1.125f), 0.5f);
  EXPECT_FLOAT_EQ(engine::ClipTime(once, -1.0f), 0.0f);
}

TEST_F(AnimationClipTest, TracksWriteNestedChildrenAndTheFirstCollider) {
  engine::GameObject& root = scene().CreateObject("Root");
  engine::GameObject& body = scene().CreateObject("Body", &root);
  engine::GameObject& hips = scene().CreateObject("Hips", &body);
  hips.SetActive(false);  // hidden children are animated too
  auto& first = root.AddComponent<engine::BoxCollider>();
  auto& second = root.AddComponent<engine::BoxCollider>();
  // An empty path addresses the root itself. "Body/Tail" matches no object: applying the clip has
  // to pass over that track and still write the others.
  const engine::AnimationClip clip{
      "pose",
      1.0f,
      false,
      {{"Body/Hips", AnimatedProperty::kLocalPositionX, {{{0, 0}, {1, 2}}}},
       {"Body", AnimatedProperty::kLocalPositionZ, {{{0, 0}, {1, -4}}}},
       {"", AnimatedProperty::kColliderSizeY, {{{0, 1}, {1, 0.5f}}}},
       {"Body/Tail", AnimatedProperty::kLocalPositionY, {{{0, 7}}}}}};
  engine::ApplyClip(root, clip, 0.5f);
  EXPECT_FLOAT_EQ(hips.transform().localPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(body.transform().localPosition().z, -2.0f);
  EXPECT_FLOAT_EQ(first.size.y, 0.75f);
  // The second collider keeps its size, since a collider track writes to the first one alone.
  EXPECT_FLOAT_EQ(second.size.y, 1.0f);
  ASSERT_NE(engine::FirstMissingTarget(root, clip), nullptr);
  EXPECT_EQ(engine::FirstMissingTarget(root, clip)->path, "Body/Tail");
}

TEST_F(AnimationClipTest, RestPoseKeepsTheFirstValueSeenOfEachTarget) {
  engine::GameObject& root = scene().CreateObject("Root");
  root.transform().SetLocalPosition({1, 2, 3});
  const engine::AnimationClip lift{
      "lift", 1.0f, false, {{"", AnimatedProperty::kLocalPositionY, {{{0, 9}}}}}};
  engine::RestPose rest;
  rest.Capture(root, lift);
  // Y is now 9, so a second capture that overwrote the stored value would make Restore leave 9
  // instead of 2.
  engine::ApplyClip(root, lift, 0.0f);
  rest.Capture(root, lift);  // already known: the rest value stays 2
  EXPECT_EQ(rest.size(), 1u);
  rest.Restore(root);
  EXPECT_EQ(root.transform().localPosition(), glm::vec3(1, 2, 3));
}

}  // namespace
