/*
 * Moves and scales objects over time and checks where they are after a given number of frames.
 * Jumps and simple moves run in a single player component on the object, where a new tween
 * replaces the old one. Requests made from an option table run in another component that keeps
 * them by name, so different names run side by side and the same name replaces. That second group
 * adds delays, loops and completion calls, which reach a behaviour through its table of named
 * operations.
 */
#include "platform/anim/tween.h"

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "support/engine_fixture.h"

namespace {

using TweenTest = meadow_test::EngineFixture;

// An eighth is exact in binary, so whole numbers of frames add up to exact times such as 0.5 s and
// 1 s.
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
  // An arc is a parabola: a quarter of the way through, its height is 4 * 2 * 0.25 * 0.75 = 1.5.
  // With two jumps each arc takes half the time, so 2/8 s is already a peak and 4/8 s is the
  // touchdown between them.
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
    // Its tween is still running, so the object is removed before the next row.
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
  // Compared exactly: the last step has to set the end point itself, not a sum with rounding
  // errors. The end is in local space, so the parent's offset plays no part.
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
  // Rounding the landing as well would turn z from 0.4 into 0.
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
  // Two visible frames before and two after make half of the second. Had the four hidden frames
  // counted, the jump would be over.
  Frames(2, kEighth);
  ExpectNear(o.transform().localPosition(), {2, 2, 0});
}

TEST_F(TweenTest, NewTweenReplacesTheRunningOneFromWhereItIs) {
  engine::GameObject& o = scene().CreateObject("Unicorn");
  engine::LocalJump(o, {4, 0, 0}, 2.0f, 1, 1.0f, false);
  Frames(4, kEighth);  // at (2, 2, 0)
  engine::LocalJump(o, {2, 0, 2}, 0.0f, 1, 0.5f, false);
  // The second jump reuses the player component. Two players on one object would both write its
  // position.
  EXPECT_EQ(o.GetComponents<engine::TweenPlayer>().size(), 1u);
  Frames(2, kEighth);
  // With height 0 the new jump is a straight line from (2, 2, 0) to (2, 0, 2), halfway done after
  // 0.25 s.
  ExpectNear(o.transform().localPosition(), {2, 1, 1});
  Frames(4, kEighth);
  EXPECT_EQ(o.transform().localPosition(), glm::vec3(2, 0, 2));
}

TEST_F(TweenTest, MoveToGoesInAStraightWorldLine) {
  engine::GameObject& parent = scene().CreateObject("Holder");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetLocalScale(glm::vec3(2));
  engine::GameObject& o = scene().CreateObject("Bear", &parent);
  // The object starts at the parent's position (10, 0, 0). The parent's offset and scale of 2 make
  // local coordinates differ from world ones, so mixing them up would miss the points below.
  engine::MoveTo(o, {12, 2, 4}, 1.0f);
  Frames(4, kEighth);
  ExpectNear(o.transform().position(), {11, 1, 2});
  Frames(4, kEighth);
  ExpectNear(o.transform().position(), {12, 2, 4});
  EXPECT_FALSE(o.GetComponent<engine::TweenPlayer>()->isPlaying());
}

}  // namespace

// ---- Requests by option table -----------------------------------------------------------

namespace {

// Counts the completion calls it gets.
class Completions : public engine::Behaviour {
 public:
  // Links the name "Done" to the method, since a request names its completion as a string. The
  // static table is built on the first call and shared by all instances.
  const engine::OperationTable& operations() const override {
    static const auto table =
        engine::OperationTable::Of<Completions>("Completions", {{"Done", &Completions::Done}});
    return table;
  }
  void Done() {
    ++count;
    ++total;
  }
  int count = 0;
  inline static int total = 0;  // also counts calls on objects destroyed since
};

// Fills in a local-space request with the fields the tests share; delay, loop and completion are
// added by the caller.
engine::TweenOptions Move(const char* name, glm::vec3 target, float time) {
  engine::TweenOptions o;
  o.name = name;
  o.target = target;
  o.isLocal = true;
  o.time = time;
  return o;
}

}  // namespace

TEST_F(TweenTest, ARequestMovesLinearlyAndCallsItsCompletionOnce) {
  engine::GameObject& o = scene().CreateObject("Deer");
  auto& done = o.AddComponent<Completions>();
  engine::TweenOptions move = Move("AnimalMove", {4, 0, 8}, 1.0f);
  move.oncomplete = "Done";
  move.oncompletetarget = &o;
  engine::MoveTo(o, move);
  Frames(2, kEighth);
  ExpectNear(o.transform().localPosition(), {1, 0, 2});
  // Ten frames in all, two more than the move needs, so a completion repeated after the end would
  // be counted.
  Frames(8, kEighth);
  ExpectNear(o.transform().localPosition(), {4, 0, 8});
  EXPECT_EQ(done.count, 1);
  EXPECT_FALSE(o.GetComponent<engine::TweenRequests>()->isRunning("AnimalMove"));
}

TEST_F(TweenTest, ANewRequestOfTheSameNameReplacesTheOneInProgress) {
  engine::GameObject& o = scene().CreateObject("Deer");
  auto& done = o.AddComponent<Completions>();
  engine::TweenOptions first = Move("AnimalMove", {8, 0, 0}, 1.0f);
  first.oncomplete = "Done";
  first.oncompletetarget = &o;
  engine::MoveTo(o, first);
  Frames(4, kEighth);  // halfway: x = 4
  engine::MoveTo(o, Move("AnimalMove", {4, 0, 4}, 0.5f));
  engine::ScaleTo(o, Move("Scaler", {2, 2, 2}, 0.5f));  // another name runs beside it
  EXPECT_EQ(o.GetComponent<engine::TweenRequests>()->count(), 2u);
  Frames(2, kEighth);
  ExpectNear(o.transform().localPosition(), {4, 0, 2});  // from (4, 0, 0), half of the way
  ExpectNear(o.transform().localScale(), {1.5f, 1.5f, 1.5f});
  Frames(8, kEighth);
  ExpectNear(o.transform().localPosition(), {4, 0, 4});
  // The second move names no completion, so a count above 0 could come from the first request
  // alone.
  EXPECT_EQ(done.count, 0);  // the replaced request never completes
}

// A delay is counted once: a request renewed while the delay runs keeps what is left of it.
TEST_F(TweenTest, ADelayHoldsTheStartAndARenewedRequestDoesNotStartItAgain) {
  engine::GameObject& o = scene().CreateObject("Deer");
  engine::TweenOptions move = Move("AnimalMove", {0, 0, 4}, 1.0f);
  // Half a second is four frames: three pass before the renewal and one after it.
  move.delay = 0.5f;
  engine::MoveTo(o, move);
  Frames(3, kEighth);
  engine::MoveTo(o, move);
  Frames(1, kEighth);  // the delay is over now
  ExpectNear(o.transform().localPosition(), {0, 0, 0});
  Frames(2, kEighth);
  // Two frames of movement are a quarter of the way to z = 4. A delay begun again by the renewal
  // would still hold the object at 0.
  ExpectNear(o.transform().localPosition(), {0, 0, 1});
  engine::MoveTo(o, move);  // renewed once moving: it goes on at once
  Frames(2, kEighth);
  // The renewed move covers the 3 units left from z = 1 in 1 s, so two frames bring it to about
  // 1.75. A second delay would keep it at 1.
  EXPECT_GT(o.transform().localPosition().z, 1.5f);
}

TEST_F(TweenTest, ALoopStartsAgainAndAPingPongTurnsBack) {
  struct Row {
    engine::LoopType loop;
    int eighths;
    float z;
  };
  // After 10/8 s a loop is a quarter into its second pass, at 1, while a ping-pong has come a
  // quarter of the way back from 4, at 3. After 16/8 s the ping-pong is back at its start.
  const Row rows[] = {{engine::LoopType::kLoop, 6, 3.0f},
                      {engine::LoopType::kLoop, 10, 1.0f},
                      {engine::LoopType::kPingPong, 6, 3.0f},
                      {engine::LoopType::kPingPong, 10, 3.0f},
                      {engine::LoopType::kPingPong, 16, 0.0f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.eighths);
    engine::GameObject& o = scene().CreateObject("Deer");
    engine::TweenOptions move = Move("AnimalMove", {0, 0, 4}, 1.0f);
    move.loopType = row.loop;
    engine::MoveTo(o, move);
    Frames(row.eighths, kEighth);
    EXPECT_NEAR(o.transform().localPosition().z, row.z, 1e-4f);
    EXPECT_TRUE(o.GetComponent<engine::TweenRequests>()->isRunning("AnimalMove"));
    scene().Destroy(o);
  }
}

TEST_F(TweenTest, AWorldMoveAndAHiddenObjectsWait) {
  engine::GameObject& parent = scene().CreateObject("Holder");
  parent.transform().SetPosition({10, 0, 0});
  engine::GameObject& o = scene().CreateObject("Ball", &parent);
  engine::TweenOptions move = Move("Throw", {10, 0, 8}, 1.0f);
  move.isLocal = false;
  engine::MoveTo(o, move);
  Frames(4, kEighth);
  // With the target read as local, the parent's offset would put the object on its way to x = 20,
  // at 15 by now.
  ExpectNear(o.transform().position(), {10, 0, 4});
  // Hiding the parent is enough to hold the child's request.
  parent.SetActive(false);
  Frames(4, kEighth);
  parent.SetActive(true);
  ExpectNear(o.transform().position(), {10, 0, 4});
}

// A destroyed object takes no request, and a completion whose target is gone is skipped.
TEST_F(TweenTest, DestroyedObjectsTakeNoRequestAndGetNoCompletion) {
  engine::GameObject& gone = scene().CreateObject("Gone");
  scene().Destroy(gone);
  engine::MoveTo(gone, Move("AnimalMove", {1, 0, 0}, 1.0f));
  EXPECT_EQ(gone.GetComponent<engine::TweenRequests>(), nullptr);
  EXPECT_TRUE(sink.Logged({"Gone", "destroyed"}));
  Frames(1);
  engine::GameObject& o = scene().CreateObject("Deer");
  engine::GameObject& target = scene().CreateObject("Listener");
  target.AddComponent<Completions>();
  engine::TweenOptions move = Move("AnimalMove", {1, 0, 0}, 0.25f);
  move.oncomplete = "Done";
  move.oncompletetarget = &target;
  engine::MoveTo(o, move);
  scene().Destroy(target);
  // The target is destroyed, so its own count can't be read; the static total can. It is compared
  // with its earlier value because other tests may have raised it.
  const int before = Completions::total;
  Frames(4, kEighth);
  // The move itself still finishes without its listener.
  ExpectNear(o.transform().localPosition(), {1, 0, 0});
  EXPECT_EQ(Completions::total, before);
}
