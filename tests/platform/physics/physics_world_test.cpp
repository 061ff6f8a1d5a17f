/*
 * Drives a real runtime and scene one physics step at a time, then reads what the bodies did and
 * which contacts were heard. Tests place boxes through their transforms, call Step, and compare
 * the logs kept by the Rec component on the boxes with the world's own contact count. Movement
 * between two steps is treated as a sweep, so where a box stood at the previous step matters as
 * much as where it is now. Logs grow until a test clears them, which the tests that loop over one
 * runner do for each row or check after dropping a contact.
 */
#include "platform/physics/physics_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigidbody.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Logs every contact it hears as "<phase>:<other object's name>".
class Rec : public engine::Behaviour {
 public:
  // Built on the first call and shared by all recorders afterwards.
  const engine::OperationTable& operations() const override {
    static const auto table = engine::OperationTable::Of<Rec>("Rec", {});
    return table;
  }

  // Gains one entry together with contacts, so equal indices describe the same event until a test
  // clears this list alone.
  std::vector<std::string> heard;
  // Copies of the contacts as delivered. They hold pointers to objects and colliders, so read them
  // before those are destroyed.
  std::vector<engine::Contact> contacts;
  // Optional hook that lets a test change the scene in the middle of contact delivery.
  std::function<void(const engine::Contact&)> onEnter;

 protected:
  void OnContactEnter(const engine::Contact& c) override {
    // Recorded before the hook runs, because the hook may destroy the other object and its name is
    // still needed.
    Record("enter", c);
    if (onEnter) onEnter(c);
  }
  void OnContactStay(const engine::Contact& c) override { Record("stay", c); }
  void OnContactExit(const engine::Contact& c) override { Record("exit", c); }

 private:
  void Record(const std::string& phase, const engine::Contact& c) {
    heard.push_back(phase + ":" + c.other->name());
    contacts.push_back(c);
  }
};

class PhysicsWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_.emplace();
    // The scene must be in place before any helper below is used, since scene() dereferences it
    // without a check.
    runtime_->LoadScene(std::make_unique<engine::Scene>("test"));
  }
  void TearDown() override { runtime_.reset(); }

  engine::Scene& scene() { return *runtime_->scene(); }
  engine::PhysicsWorld& physics() { return scene().physics(); }

  // Runs n frames of one physics step each.
  void Step(int n = 1) {
    // GravityAppliesOnlyToFallingBodies repeats this 0.02 as its kDt, so the two must change
    // together.
    for (int i = 0; i < n; ++i) runtime_->Frame(0.02);
  }

  // An object at pos with a box collider of the given size and a recorder.
  engine::GameObject& Box(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1),
                          engine::GameObject* parent = nullptr) {
    engine::GameObject& o = scene().CreateObject(name, parent);
    o.transform().SetPosition(pos);
    // Colliders register in the order of these calls, and contacts are heard in that order, so
    // swapping two Box calls in a test can change its expected log.
    o.AddComponent<engine::BoxCollider>().size = size;
    o.AddComponent<Rec>();
    return o;
  }
  // Like Box, with a rigid body that neither falls nor moves on its own.
  engine::GameObject& Body(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1)) {
    engine::GameObject& o = Box(name, pos, size);
    // Contacts need a rigid body on one side. A kinematic one provides it while leaving the
    // position to the test.
    o.AddComponent<engine::Rigidbody>().isKinematic = true;
    return o;
  }
  // Dereferences the lookup directly, so it suits only objects made by Box or Body, which carry a
  // recorder.
  static Rec& RecOf(const engine::GameObject& o) { return *o.GetComponent<Rec>(); }
  static engine::BoxCollider& ColliderOf(const engine::GameObject& o) {
    return *o.GetComponent<engine::BoxCollider>();
  }

  // Optional so that SetUp and TearDown decide when the runtime, and the scene in it, is built and
  // destroyed.
  std::optional<engine::Runtime> runtime_;
};

// --- Phases ---------------------------------------------------------------------------------

// A step touches when the boxes meet at any moment of it, so the step that moves them apart
// still touches and the exit comes with the first step spent wholly apart.
TEST_F(PhysicsWorldTest, EnterStayExitFollowTheSweptOverlap) {
  // One row is one step: where the wall is put before it, then what the runner hears and how many
  // contacts remain after it.
  struct Row {
    float wallX;
    std::vector<std::string> runnerHears;
    std::size_t contacts;
  };
  // The runner spans x from -0.5 to 0.5. Moving the wall from 0.2 to 5 starts the sweep at -0.3 to
  // 0.7, which overlaps, so that step is still a stay. The next one begins and ends at 4.5 to 5.5
  // and gives the exit.
  const std::vector<Row> rows = {
      {5.0f, {}, 0},
      {0.5f, {"enter:Wall"}, 1},
      {0.5f, {"stay:Wall"}, 1},
      {0.2f, {"stay:Wall"}, 1},
      {5.0f, {"stay:Wall"}, 1},
      {5.0f, {"exit:Wall"}, 0},
      {5.0f, {}, 0},
  };
  engine::GameObject& runner = Body("Runner", glm::vec3(0));
  engine::GameObject& wall = Box("Wall", glm::vec3(5, 0, 0));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    // Cleared per row, while the wall's log is left to grow and is compared as a whole after the
    // loop.
    RecOf(runner).heard.clear();
    wall.transform().SetPosition({rows[i].wallX, 0, 0});
    Step();
    EXPECT_EQ(RecOf(runner).heard, rows[i].runnerHears);
    EXPECT_EQ(physics().contactCount(), rows[i].contacts);
  }
  // The other side hears the same phases about the runner.
  EXPECT_THAT(RecOf(wall).heard, ElementsAre("enter:Runner", "stay:Runner", "stay:Runner",
                                             "stay:Runner", "exit:Runner"));
  // Also confirms that one frame of the helper runs exactly one physics step.
  EXPECT_EQ(physics().stepCount(), rows.size());
}

TEST_F(PhysicsWorldTest, ContactNamesBothCollidersAndTheTriggerFlag) {
  engine::GameObject& runner = Body("Runner", glm::vec3(0));
  engine::GameObject& coin = Box("Coin", glm::vec3(0.5f, 0, 0));
  ColliderOf(coin).isTrigger = true;
  Step();
  ASSERT_EQ(RecOf(runner).contacts.size(), 1u);
  const engine::Contact& c = RecOf(runner).contacts[0];
  EXPECT_EQ(c.other, &coin);
  EXPECT_EQ(c.ownCollider, &ColliderOf(runner));
  EXPECT_EQ(c.otherCollider, &ColliderOf(coin));
  // The flag is set on both sides although only the coin's collider is a trigger.
  EXPECT_TRUE(c.trigger);
  ASSERT_EQ(RecOf(coin).contacts.size(), 1u);
  EXPECT_EQ(RecOf(coin).contacts[0].ownCollider, &ColliderOf(coin));
  EXPECT_TRUE(RecOf(coin).contacts[0].trigger);
}

// A thin pick-up streaming past at the fastest path speed is heard exactly once, whatever its
// thickness and wherever its steps fall relative to the runner.
TEST_F(PhysicsWorldTest, FastThinVolumeIsNeverMissed) {
  struct Row {
    float thickness;
    float startZ;
  };
  // Most starts make the coin jump over the runner between steps. From -4.37 it stands at -0.37
  // and then 0.43, and at 0.1 thick it overlaps the runner's -0.05 to 0.05 at neither, so only the
  // sweep can find it.
  const Row rows[] = {
      {0.1f, -4.0f}, {0.1f, -4.37f}, {0.05f, -3.61f}, {0.01f, -4.2f}, {0.3f, -3.95f}};
  constexpr float kStep = 0.8f;
  engine::GameObject& runner = Body("Runner", glm::vec3(0), {1, 1, 0.1f});
  for (const Row& row : rows) {
    SCOPED_TRACE("thickness " + std::to_string(row.thickness) + " from " +
                 std::to_string(row.startZ));
    engine::GameObject& coin = Box("Coin", {0, 0, row.startZ}, {1, 1, row.thickness});
    ColliderOf(coin).isTrigger = true;
    RecOf(runner).heard.clear();
    // Twelve placements carry the coin 8.8 units, well past the runner, so the exit falls inside
    // the loop.
    for (int i = 0; i < 12; ++i) {
      // Computed from the start rather than added up, so rounding does not build up over the
      // steps.
      coin.transform().SetPosition({0, 0, row.startZ + kStep * static_cast<float>(i)});
      Step();
    }
    const auto& heard = RecOf(runner).heard;
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "enter:Coin"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "exit:Coin"), 1);
    // Fatal, because front() and back() below must not be called on an empty list.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "enter:Coin");
    EXPECT_EQ(heard.back(), "exit:Coin");
    scene().Destroy(coin);
    Step();
  }
}

// --- Who hears a contact --------------------------------------------------------------------

TEST_F(PhysicsWorldTest, ChildColliderReportsToItsObjectAndTheBodyObject) {
  engine::GameObject& runner = Body("Runner", glm::vec3(0));
  engine::GameObject& feet = Box("Feet", {0, -0.5f, 0}, {0.5f, 0.5f, 0.5f}, &runner);
  // Its top is at -0.4. The runner's box reaches down to -0.5 and the feet to -0.75, so both
  // overlap it.
  engine::GameObject& ground = Box("Ground", {0, -0.9f, 0}, {4, 1, 4});
  Step();
  // The runner's own box touches the ground too; its child box never touches it (same body).
  EXPECT_THAT(RecOf(runner).heard, ElementsAre("enter:Ground", "enter:Ground"));
  std::vector<engine::BoxCollider*> own;
  for (const auto& c : RecOf(runner).contacts) own.push_back(c.ownCollider);
  // Pairs are heard in the order their colliders were registered.
  EXPECT_THAT(own, ElementsAre(&ColliderOf(runner), &ColliderOf(feet)));
  EXPECT_THAT(RecOf(feet).heard, ElementsAre("enter:Ground"));
  // The ground is told the object that owns the touching collider, so the second contact names
  // Feet and not the body's object.
  EXPECT_THAT(RecOf(ground).heard, ElementsAre("enter:Runner", "enter:Feet"));
  // Counts pairs of colliders, not deliveries: two pairs led to five calls here.
  EXPECT_EQ(physics().contactCount(), 2u);
}

TEST_F(PhysicsWorldTest, CollidersWithoutABodyNeverTouch) {
  engine::GameObject& a = Box("A", glm::vec3(0));
  engine::GameObject& b = Box("B", glm::vec3(0.2f, 0, 0));
  // A child of A as well as overlapping B, so neither a shared parent nor plain overlap makes up
  // for the lack of a body.
  engine::GameObject& c = Box("C", glm::vec3(0.4f, 0, 0), glm::vec3(1), &a);
  Step(3);
  EXPECT_THAT(RecOf(a).heard, IsEmpty());
  EXPECT_THAT(RecOf(b).heard, IsEmpty());
  EXPECT_THAT(RecOf(c).heard, IsEmpty());
  EXPECT_EQ(physics().contactCount(), 0u);
}

// --- Colliders that stop taking part --------------------------------------------------------

struct Dropout {
  const char* name;
  // Takes both objects so that a row can act on the coin itself or on the parent above it.
  std::function<void(engine::GameObject& coin, engine::GameObject& holder)> apply;
};

// Ways for a collider to leave the simulation, shared by the two tests below: one applies them to
// a contact under way, the other before the first step.
const Dropout kDropouts[] = {
    {"disabled collider",
     [](engine::GameObject& coin, engine::GameObject&) {
       // Switches off the collider alone; the coin and its recorder stay active.
       coin.GetComponent<engine::BoxCollider>()->SetEnabled(false);
     }},
    {"hidden object", [](engine::GameObject& coin, engine::GameObject&) { coin.SetActive(false); }},
    {"hidden parent",
     [](engine::GameObject&, engine::GameObject& holder) { holder.SetActive(false); }},
    {"destroyed object",
     [](engine::GameObject& coin, engine::GameObject&) { coin.scene().Destroy(coin); }},
};

TEST_F(PhysicsWorldTest, ColliderThatStopsTakingPartDropsItsContactWithoutExit) {
  engine::GameObject& runner = Body("Runner", glm::vec3(0));
  for (const Dropout& d : kDropouts) {
    SCOPED_TRACE(d.name);
    engine::GameObject& holder = scene().CreateObject("Holder");
    engine::GameObject& coin = Box("Coin", glm::vec3(0.3f, 0, 0), glm::vec3(1), &holder);
    // Two steps, so that the contact is established and already staying when it is dropped.
    Step(2);
    EXPECT_THAT(RecOf(runner).heard, ElementsAre("enter:Coin", "stay:Coin"));
    RecOf(runner).heard.clear();
    d.apply(coin, holder);
    Step(3);
    // The contact is gone from the count, yet no exit is delivered: code that waits for an exit to
    // undo an enter will not get one in these cases.
    EXPECT_THAT(RecOf(runner).heard, IsEmpty());
    EXPECT_EQ(physics().contactCount(), 0u);
    scene().Destroy(holder);
    Step();
  }
}

TEST_F(PhysicsWorldTest, ColliderThatNeverTakesPartIsNeverHeard) {
  engine::GameObject& runner = Body("Runner", glm::vec3(0));
  for (const Dropout& d : kDropouts) {
    SCOPED_TRACE(d.name);
    engine::GameObject& holder = scene().CreateObject("Holder");
    engine::GameObject& coin = Box("Coin", glm::vec3(0.3f, 0, 0), glm::vec3(1), &holder);
    // Applied before any step has seen the coin, so there is no earlier contact to drop.
    d.apply(coin, holder);
    for (int i = 0; i < 2; ++i) {
      Step();
      // Checked after each step, so a contact that lasted for one step would still show up.
      EXPECT_EQ(physics().contactCount(), 0u);
    }
    EXPECT_THAT(RecOf(runner).heard, IsEmpty());
    scene().Destroy(holder);
    Step();
  }
}

// A box shown again far from where it was hidden does not sweep across the gap.
TEST_F(PhysicsWorldTest, ShownAgainStartsFromWhereItReappears) {
  engine::GameObject& runner = Body("Runner", glm::vec3(0));
  engine::GameObject& coin = Box("Coin", glm::vec3(-5, 0, 0));
  Step();
  coin.SetActive(false);
  // This step runs while the coin is hidden, unlike in the next test, where hiding and showing
  // fall between two steps.
  Step();
  // The runner at 0 lies between -5 and 5, so a sweep from the old place would report a contact.
  coin.transform().SetPosition({5, 0, 0});
  coin.SetActive(true);
  Step(2);
  EXPECT_THAT(RecOf(runner).heard, IsEmpty());
}

// A recycled path chunk: hidden and shown again far away within one step, with the runner
// between the two places, it jumps there and touches nothing on the way.
TEST_F(PhysicsWorldTest, HiddenAndShownInOneStepDoesNotSweepTheGap) {
  engine::GameObject& runner = Body("Runner", glm::vec3(0));
  engine::GameObject& chunk = scene().CreateObject("Chunk");
  chunk.transform().SetPosition({0, 0, -50});
  Box("Hurdle", glm::vec3(0, 0, -50), glm::vec3(4, 1, 0.4f), &chunk);
  Step();
  // No step runs while the chunk is hidden, so checking at step time whether it is active would
  // not reveal the jump. The hurdle's last known place must be dropped all the same, or the move
  // from -50 to 200 would sweep through the runner at 0.
  chunk.SetActive(false);
  chunk.transform().SetPosition({0, 0, 200});
  chunk.SetActive(true);
  Step(2);
  EXPECT_THAT(RecOf(runner).heard, IsEmpty());
  // Moved there by steps of the same length, it is heard on the way.
  chunk.transform().SetPosition({0, 0, -50});
  // The chunk travels the 250 units back without being hidden, and the sweep finds the runner.
  // This shows that the silence above came from hiding and showing, not from the distance.
  Step();
  EXPECT_THAT(RecOf(runner).heard, ElementsAre("enter:Hurdle"));
}

// --- Handlers that change the scene ---------------------------------------------------------

TEST_F(PhysicsWorldTest, HandlerDestroyingTheOtherObjectEndsThatContactQuietly) {
  engine::GameObject& runner = Body("Runner", glm::vec3(0));
  Box("Coin", glm::vec3(0.3f, 0, 0));
  Box("Gem", glm::vec3(-0.3f, 0, 0));
  // Destroys the object while its contact is still being delivered. The enter for the gem must
  // still arrive in the same step.
  RecOf(runner).onEnter = [&](const engine::Contact& c) { scene().Destroy(*c.other); };
  // The two further steps would bring a stay or an exit if a destroyed object had left a contact
  // behind.
  Step(3);
  EXPECT_THAT(RecOf(runner).heard, ElementsAre("enter:Coin", "enter:Gem"));
  EXPECT_EQ(scene().Find("Coin"), nullptr);
  EXPECT_EQ(scene().Find("Gem"), nullptr);
  EXPECT_EQ(physics().contactCount(), 0u);
}

TEST_F(PhysicsWorldTest, ColliderAddedByAHandlerJoinsFromTheNextStep) {
  engine::GameObject& runner = Body("Runner", glm::vec3(0));
  Box("Coin", glm::vec3(0.3f, 0, 0));
  RecOf(runner).onEnter = [&](const engine::Contact& c) {
    // Without the name check, hearing the spark's own enter would add another spark, and so on at
    // each step.
    if (c.other->name() == "Coin") Box("Spark", glm::vec3(-0.3f, 0, 0));
  };
  Step();
  EXPECT_THAT(RecOf(runner).heard, ElementsAre("enter:Coin"));
  Step();
  // The spark's enter comes before the coin's stay although the coin registered first, so
  // registration order does not hold across phases.
  EXPECT_THAT(RecOf(runner).heard, ElementsAre("enter:Coin", "enter:Spark", "stay:Coin"));
}

// --- Bodies ---------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, GravityAppliesOnlyToFallingBodies) {
  struct Row {
    const char* name;
    bool useGravity;
    bool kinematic;
    glm::vec3 velocity;
  };
  // The kinematic row has both gravity and a velocity set, to show that neither moves such a body.
  const Row rows[] = {{"falling", true, false, glm::vec3(0)},
                      {"thrown", true, false, {1, 2, 0}},
                      {"floating", false, false, {0, 0, 3}},
                      {"kinematic", true, true, {0, 0, 3}}};
  constexpr int kSteps = 10;
  constexpr float kDt = 0.02f;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    engine::GameObject& o = scene().CreateObject(row.name);
    auto& body = o.AddComponent<engine::Rigidbody>();
    body.useGravity = row.useGravity;
    body.isKinematic = row.kinematic;
    body.velocity = row.velocity;
    Step(kSteps);
    // Velocity first, then position, every step.
    glm::vec3 v = row.velocity;
    // Repeats the integration by hand. Updating velocity first matters: after 10 steps a falling
    // body has moved 55 * 0.0004 = 0.022 times gravity, while updating position first would give
    // 45 * 0.0004 = 0.018.
    glm::vec3 p(0);
    // A kinematic row skips the loop, so its expected position stays at the origin and its
    // velocity as it was set.
    for (int i = 0; !row.kinematic && i < kSteps; ++i) {
      if (row.useGravity) v.y -= engine::Rigidbody::kGravity * kDt;
      p += v * kDt;
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(o.transform().position()[k], p[k], 1e-5f);
    EXPECT_NEAR(body.velocity.y, v.y, 1e-5f);
    scene().Destroy(o);
    Step();
  }
}

TEST_F(PhysicsWorldTest, SolidBoxStopsAFallingBodyAndATriggerDoesNot) {
  for (bool trigger : {false, true}) {
    SCOPED_TRACE(trigger ? "trigger ground" : "solid ground");
    engine::GameObject& ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    ColliderOf(ground).isTrigger = trigger;
    engine::GameObject& ball = Box("Ball", {0.3f, 2, 0});
    // Left at its defaults, which the test relies on to make the ball fall.
    auto& body = ball.AddComponent<engine::Rigidbody>();
    // Two seconds of motion. The ball's underside starts at 1.5, so passing -10 below takes a drop
    // of more than 11.5.
    Step(100);
    const float bottom = ColliderOf(ball).WorldBounds().min.y;
    if (trigger) {
      EXPECT_LT(bottom, -10.0f);
      // Falling through a trigger is still heard, and the contact has ended by the last step.
      EXPECT_EQ(RecOf(ball).heard.back(), "exit:Ground");
    } else {
      EXPECT_NEAR(bottom, 0.0f, 1e-3f);
      // Landing must clear the downward speed, or gravity would keep adding to it while the ball
      // rests.
      EXPECT_FLOAT_EQ(body.velocity.y, 0.0f);
      EXPECT_FLOAT_EQ(ball.transform().position().x, 0.3f);
      // Resting keeps the contact: one enter, then a stay every step.
      EXPECT_EQ(RecOf(ball).heard.front(), "enter:Ground");
      EXPECT_EQ(RecOf(ball).heard.back(), "stay:Ground");
      EXPECT_EQ(std::count(RecOf(ball).heard.begin(), RecOf(ball).heard.end(), "exit:Ground"), 0);
    }
    scene().Destroy(ground);
    scene().Destroy(ball);
    Step();
  }
}

TEST_F(PhysicsWorldTest, SideWallStopsOnlyTheMotionIntoIt) {
  // Its near face is at x = 1.5. The cart's front starts at 0.5 and gains 0.2 a step, so it
  // arrives after five steps and pushes against the wall for the other five.
  Box("Wall", {2, 0, 0}, {1, 4, 4});
  engine::GameObject& cart = Box("Cart", glm::vec3(0));
  auto& body = cart.AddComponent<engine::Rigidbody>();
  // Leaves the velocity set below as the only motion to account for.
  body.useGravity = false;
  body.velocity = {10, 0, 1};
  Step(10);
  EXPECT_NEAR(ColliderOf(cart).WorldBounds().max.x, 1.5f, 1e-3f);
  EXPECT_FLOAT_EQ(body.velocity.x, 0.0f);
  EXPECT_FLOAT_EQ(body.velocity.z, 1.0f);
  // All ten steps count along z, 10 * 0.02 * 1 = 0.2, so being blocked on x costs nothing
  // sideways.
  EXPECT_NEAR(cart.transform().position().z, 0.2f, 1e-4f);
}

// --- Bounds ---------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, WorldBoundsEncloseTheTurnedScaledBox) {
  struct Row {
    const char* name;
    glm::vec3 parentScale;
    glm::vec3 eulerY;
    glm::vec3 expectedMin;
    glm::vec3 expectedMax;
  };
  // Used by the eighth turn. Relative to the object the box spans x 0 to 2 and z -2 to 2. Turned
  // by 45 degrees, x becomes (x + z) / root 2, from -root 2 to 2 root 2, and z becomes (z - x) /
  // root 2, from -2 root 2 to root 2.
  constexpr float kRoot2 = 1.41421356f;
  // The box: centre (1, 0, 0), size (2, 1, 4), on an object at (10, 0, 0).
  const Row rows[] = {
      {"plain", glm::vec3(1), glm::vec3(0), {10, -0.5f, -2}, {12, 0.5f, 2}},
      {"quarter turn", glm::vec3(1), {0, 90, 0}, {8, -0.5f, -2}, {12, 0.5f, 0}},
      {"scaled parent", {2, 3, 1}, glm::vec3(0), {20, -1.5f, -2}, {24, 1.5f, 2}},
      {"eighth turn",
       glm::vec3(1),
       {0, 45, 0},
       {10 - kRoot2, -0.5f, -2 * kRoot2},
       {10 + 2 * kRoot2, 0.5f, kRoot2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    engine::GameObject& parent = scene().CreateObject("Parent");
    parent.transform().SetLocalScale(row.parentScale);
    engine::GameObject& o = scene().CreateObject("Box", &parent);
    // Set in the parent's space, so the scaled parent moves it from 10 to 20 and stretches the box
    // from 2 wide to 4, giving x from 20 to 24.
    o.transform().SetLocalPosition({10, 0, 0});
    o.transform().SetLocalRotation(engine::Euler(row.eulerY));
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.center = {1, 0, 0};
    box.size = {2, 1, 4};
    // Read with no step in between, so the bounds must follow the current transform, centre and
    // size rather than values kept from the last step.
    const engine::Aabb b = box.WorldBounds();
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(b.min[k], row.expectedMin[k], 1e-4f) << "axis " << k;
      EXPECT_NEAR(b.max[k], row.expectedMax[k], 1e-4f) << "axis " << k;
    }
    scene().Destroy(parent);
    Step();
  }
}

}  // namespace
