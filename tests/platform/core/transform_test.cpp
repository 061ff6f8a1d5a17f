/*
 * Checks object placement: rotation order, world values worked out through the parent chain,
 * reparenting, and the order of children. Most tests set local values on a small chain and compare
 * world values, or the other way round. World values are kept once read, so one test applies each
 * change both to a chain that has been read and to a new one, and requires equal results. Moving
 * an object in the hierarchy also changes whether it is active, so the last test follows the
 * hooks.
 */
#include "platform/core/transform.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "support/engine_fixture.h"
#include "support/hook_recorder.h"

namespace {

using Transform = meadow_test::HookFixture;

// Rotations by quarter turns go through sines and cosines and do not land exactly on 0 or 1.
constexpr float kTolerance = 1e-4f;

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

TEST(TransformEuler, AnglesTurnAboutZThenXThenY) {
  struct Case {
    glm::vec3 degrees;
    glm::vec3 in;
    glm::vec3 out;
  };
  // The rows with two angles settle the order. For (90, 90, 0), turning about x takes the y axis
  // to z, and turning about y then takes z to x, giving (1, 0, 0); y before x would give (0, 0,
  // 1).
  const Case cases[] = {
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},  // chunks are authored with this quarter turn
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},  {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},  {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},  // x before y
      {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},                                       // z before x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees.x << "," << c.degrees.y << "," << c.degrees.z);
    ExpectNear(engine::Euler(c.degrees) * c.in, c.out);
  }
}

TEST_F(Transform, WorldPlacementGoesThroughTheParentChain) {
  engine::GameObject& root = scene().CreateObject("root");
  engine::GameObject& middle = scene().CreateObject("middle", &root);
  engine::GameObject& leaf = scene().CreateObject("leaf", &middle);
  root.transform().SetLocalPosition({10, 0, 0});
  root.transform().SetLocalRotation(engine::Euler({0, 90, 0}));
  middle.transform().SetLocalPosition({0, 0, 5});
  middle.transform().SetLocalScale(glm::vec3(2.0f));
  leaf.transform().SetLocalPosition({1, 0, 0});
  leaf.transform().SetLocalRotation(engine::Euler({0, 90, 0}));

  // The root's quarter turn takes (0, 0, 5) to (5, 0, 0), and the root stands at x = 10.
  ExpectNear(middle.transform().position(), {15, 0, 0});
  // The leaf's (1, 0, 0) is first doubled by the middle's scale, then turned by the root to (0, 0,
  // -2), and added to (15, 0, 0). The leaf's own rotation has no part in its position.
  ExpectNear(leaf.transform().position(), {15, 0, -2});
  ExpectNear(leaf.transform().rotation() * glm::vec3(0, 0, 1), {0, 0, -1});
  ExpectNear(leaf.transform().lossyScale(), glm::vec3(2.0f));

  // Setting a world position undoes the chain in reverse: the offset from the middle is (0, 0,
  // -4), turned back it is (4, 0, 0), and divided by the scale of 2 it is (2, 0, 0).
  leaf.transform().SetPosition({15, 0, -4});
  ExpectNear(leaf.transform().localPosition(), {2, 0, 0});
  // glm takes w first, so this is the identity. To face that way in the world the leaf needs a
  // local turn of -90 degrees about y, which cancels the root's.
  leaf.transform().SetRotation(glm::quat(1, 0, 0, 0));
  ExpectNear(leaf.transform().localRotation() * glm::vec3(1, 0, 0), {0, 0, 1});
}

// World placements are kept between changes: a change anywhere up the chain, made after the
// placement was read, must show in the next read just as in a chain never read before.
TEST_F(Transform, WorldPlacementFollowsEveryChangeMadeAfterItWasRead) {
  struct Chain {
    engine::GameObject* root;
    engine::GameObject* middle;
    engine::GameObject* leaf;
    engine::GameObject* other;
  };
  struct Case {
    const char* change;
    void (*apply)(Chain&);
  };
  // Each change has to move the leaf. That is why the SetParent cases pass false: keeping the
  // world placement would leave the leaf where it was.
  const Case cases[] = {
      {"root moved",
       [](Chain& c) {
         c.root->transform().SetLocalPosition({3, 4, 5});
       }},
      {"root turned",
       [](Chain& c) {
         c.root->transform().SetLocalRotation(engine::Euler({0, 90, 0}));
       }},
      {"middle scaled", [](Chain& c) { c.middle->transform().SetLocalScale(glm::vec3(3.0f)); }},
      {"root placed in the world",
       [](Chain& c) {
         c.root->transform().SetPosition({-2, 0, 7});
       }},
      {"root translated",
       [](Chain& c) {
         c.root->transform().Translate({0, 0, 4});
       }},
      {"middle rotated",
       [](Chain& c) {
         c.middle->transform().Rotate({0, 0, 90});
       }},
      {"middle turned in the world",
       [](Chain& c) {
         c.middle->transform().SetRotation(engine::Euler({90, 0, 0}));
       }},
      {"middle moved under another",
       [](Chain& c) { c.middle->transform().SetParent(&c.other->transform(), false); }},
      {"leaf moved up to the root",
       [](Chain& c) { c.leaf->transform().SetParent(&c.root->transform(), false); }},
      {"leaf made a root", [](Chain& c) { c.leaf->transform().SetParent(nullptr, false); }},
  };
  // The leaf starts at (12, 4, 5): its (1, 2, 0) doubled to (2, 4, 0), plus (0, 0, 5) and (10, 0,
  // 0). The other object is both far away and turned, so moving under it shows in position and
  // rotation.
  const auto build = [&](const std::string& prefix) {
    Chain c{&scene().CreateObject(prefix + "root"), nullptr, nullptr,
            &scene().CreateObject(prefix + "other")};
    c.middle = &scene().CreateObject(prefix + "middle", c.root);
    c.leaf = &scene().CreateObject(prefix + "leaf", c.middle);
    c.root->transform().SetLocalPosition({10, 0, 0});
    c.middle->transform().SetLocalPosition({0, 0, 5});
    c.middle->transform().SetLocalScale(glm::vec3(2.0f));
    c.leaf->transform().SetLocalPosition({1, 2, 0});
    c.other->transform().SetLocalPosition({0, 100, 0});
    c.other->transform().SetLocalRotation(engine::Euler({0, 0, 45}));
    return c;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Chain read = build("read ");
    const glm::vec3 before = read.leaf->transform().position();
    // Reads the middle's matrix as well, so that a kept value halfway up the chain could go stale,
    // not just the leaf's.
    read.middle->transform().localToWorld();
    c.apply(read);
    // Changed before anything is read from it, so its values cannot come from an older state.
    Chain fresh = build("fresh ");
    c.apply(fresh);
    const glm::vec3 expected = fresh.leaf->transform().position();
    EXPECT_NE(before, expected) << "the change must move the leaf";
    // Compared exactly, without the tolerance: both chains hold the same local values, so the same
    // arithmetic must give the same bits.
    EXPECT_EQ(read.leaf->transform().position(), expected);
    EXPECT_EQ(read.leaf->transform().localToWorld(), fresh.leaf->transform().localToWorld());
  }
}

TEST_F(Transform, TranslateMovesAlongItsOwnAxesOrTheWorldAxes) {
  engine::GameObject& parent = scene().CreateObject("parent");
  engine::GameObject& object = scene().CreateObject("object", &parent);
  parent.transform().SetLocalRotation(engine::Euler({0, 90, 0}));

  // The object's own x axis points along world -z because of the parent's turn.
  object.transform().Translate({1, 0, 0});
  ExpectNear(object.transform().position(), {0, 0, -1});
  // The world step has to be turned back into the parent's space before it is stored, or it would
  // move along z again.
  object.transform().Translate({1, 0, 0}, engine::Space::kWorld);
  ExpectNear(object.transform().position(), {1, 0, -1});
  object.transform().Rotate({0, 90, 0});
  // The object's turn adds to the parent's, making 180 degrees, so its x axis now points along
  // world -x and undoes the world step.
  object.transform().Translate({1, 0, 0});
  ExpectNear(object.transform().position(), {0, 0, -1});
}

TEST_F(Transform, SetParentKeepingWorldPlacementKeepsIt) {
  engine::GameObject& parent = scene().CreateObject("parent");
  engine::GameObject& object = scene().CreateObject("object");
  parent.transform().SetLocalPosition({1, 1, 1});
  parent.transform().SetLocalRotation(engine::Euler({0, 90, 0}));
  parent.transform().SetLocalScale(glm::vec3(2.0f));
  object.transform().SetLocalPosition({3, 4, 5});
  object.transform().SetLocalRotation(engine::Euler({0, 30, 0}));
  const glm::vec3 forward = object.transform().rotation() * glm::vec3(0, 0, 1);

  // To stay in place under a parent scaled by 2 and turned, the object's local values must change:
  // its local scale becomes 0.5, for example, so that the world scale remains 1.
  object.transform().SetParent(&parent.transform(), true);

  ExpectNear(object.transform().position(), {3, 4, 5});
  ExpectNear(object.transform().rotation() * glm::vec3(0, 0, 1), forward);
  ExpectNear(object.transform().lossyScale(), glm::vec3(1.0f));
  ASSERT_EQ(parent.transform().children().size(), 1u);

  object.transform().SetParent(nullptr, false);
  // Without a parent, local and world placement are the same thing; the object takes its local
  // values as they are and jumps.
  ExpectNear(object.transform().position(), object.transform().localPosition());
  EXPECT_TRUE(parent.transform().children().empty());
}

TEST_F(Transform, SetParentWithoutKeepingWorldKeepsTheLocalPlacement) {
  engine::GameObject& parent = scene().CreateObject("parent");
  engine::GameObject& object = scene().CreateObject("object");
  parent.transform().SetLocalPosition({0, 0, 10});
  object.transform().SetLocalPosition({1, 0, 0});

  object.transform().SetParent(&parent.transform(), false);

  // The local values stay as they were and are now read from the parent, so the object moves by
  // the parent's 10 along z.
  ExpectNear(object.transform().localPosition(), {1, 0, 0});
  ExpectNear(object.transform().position(), {1, 0, 10});
}

TEST_F(Transform, SetParentRefusesToMakeACycle) {
  engine::GameObject& parent = scene().CreateObject("parent");
  engine::GameObject& child = scene().CreateObject("child", &parent);

  // A transform cannot go under its own descendant or under itself. Both calls are ignored and
  // leave the hierarchy as it was; a loop would make every walk up the parents endless.
  parent.transform().SetParent(&child.transform());
  parent.transform().SetParent(&parent.transform());

  EXPECT_EQ(parent.transform().parent(), nullptr);
  EXPECT_TRUE(child.transform().IsChildOf(parent.transform()));
}

TEST_F(Transform, DetachChildrenMakesThemRootsInPlace) {
  engine::GameObject& parent = scene().CreateObject("parent");
  engine::GameObject& a = scene().CreateObject("a", &parent);
  engine::GameObject& b = scene().CreateObject("b", &parent);
  parent.transform().SetLocalPosition({0, 0, 20});
  parent.transform().SetLocalRotation(engine::Euler({0, 90, 0}));
  a.transform().SetLocalPosition({1, 0, 0});
  b.transform().SetLocalPosition({0, 2, 0});

  // Unlike SetParent with false, this keeps world placement: the first child's (1, 0, 0) is turned
  // to (0, 0, -1) and added to (0, 0, 20), which gives z = 19 as its new local value.
  parent.transform().DetachChildren();

  EXPECT_TRUE(parent.transform().children().empty());
  EXPECT_EQ(a.transform().parent(), nullptr);
  EXPECT_EQ(b.transform().parent(), nullptr);
  ExpectNear(a.transform().position(), {0, 0, 19});
  ExpectNear(b.transform().position(), {0, 2, 20});
}

// The moved child goes first and the others keep their order, whichever place it had.
TEST_F(Transform, SetAsFirstSiblingPutsItFirstAndKeepsTheOthersInOrder) {
  // Covers the first, middle and last child; for the first the order must come out unchanged.
  for (int moved = 0; moved < 3; ++moved) {
    SCOPED_TRACE(moved);
    engine::GameObject& parent = scene().CreateObject("parent");
    engine::Transform* kids[3];
    for (auto*& kid : kids) kid = &scene().CreateObject("kid", &parent).transform();
    kids[moved]->SetAsFirstSibling();
    std::vector<engine::Transform*> expected{kids[moved]};
    for (int i = 0; i < 3; ++i)
      if (i != moved) expected.push_back(kids[i]);
    EXPECT_EQ(parent.transform().children(), expected);
  }
  engine::GameObject& root = scene().CreateObject("root");
  root.transform().SetAsFirstSibling();  // no parent: nothing to do
  EXPECT_EQ(root.transform().parent(), nullptr);
}

TEST_F(Transform, ReparentingUnderAHiddenObjectHidesItsBehaviours) {
  engine::GameObject& hidden = scene().CreateObject("hidden");
  hidden.SetActive(false);
  engine::GameObject& object = scene().CreateObject("object");
  object.AddComponent<meadow_test::HookRecorder>(log, "A");
  log.clear();

  // No frame is run: a change of parent alters the effective active state, so the hide and show
  // hooks run inside SetParent, just as they do inside SetActive.
  object.transform().SetParent(&hidden.transform());
  EXPECT_FALSE(object.activeInHierarchy());
  object.transform().SetParent(nullptr);
  EXPECT_TRUE(object.activeInHierarchy());
  EXPECT_EQ(log, (meadow_test::HookLog{"A.OnHidden", "A.OnShown"}));
}

}  // namespace
