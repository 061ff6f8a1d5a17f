/*
 * Drives a small state machine frame by frame and checks which state it is in and what its clips
 * do to the scene. Parameters set between frames are conditions for transitions; the next frame
 * takes at most one of them, then plays the new state's clip on a child object and a collider.
 * Leaving a state puts back what its clip moved. The tests also cover playback speed, the log
 * entries for unknown names and the trace records written by parameter calls.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "support/engine_fixture.h"

namespace {

using engine::AnimatedProperty;
using engine::AnimatorParameter;

// Builds a clip that does not loop, so its time stops at the length and a transition that waits
// for the end can fire.
engine::ClipRef Clip(std::string name, float length, std::vector<engine::AnimationTrack> tracks) {
  return std::make_shared<const engine::AnimationClip>(
      engine::AnimationClip{std::move(name), length, false, std::move(tracks)});
}

// A runner: Run by default; "Jump" (bool) lifts the child Body over 0.5 s, "Slide" (bool)
// halves the collider, "Hit" (trigger) stumbles from any state; jump and slide return to Run
// once played through, a jump can cut a slide short.
std::shared_ptr<const engine::AnimatorController> RunnerController() {
  using T = AnimatorParameter::Type;
  // Each call returns a new controller, so a test can assign one to start over or copy one to
  // alter it.
  auto c = std::make_shared<engine::AnimatorController>();
  c->parameters = {{"Jump", T::kBool}, {"Slide", T::kBool}, {"Hit", T::kTrigger}};
  c->states = {
      {"Run", nullptr},
      {"Jump",
       Clip("jump", 0.5f,
            {{"Body", AnimatedProperty::kLocalPositionY, {{{0, 0}, {0.25f, 1.5f}, {0.5f, 0}}}}})},
      {"Slide", Clip("slide", 0.5f,
                     {{"", AnimatedProperty::kColliderSizeY, {{{0, 1}}}},
                      {"", AnimatedProperty::kColliderCenterY, {{{0, 0.5f}}}}})},
      {"Stumble", Clip("stumble", 0.2f, {})},
  };
  c->defaultState = "Run";
  // Order is priority: the first transition that can fire wins the frame. An empty source state
  // matches any state. The last field makes a transition wait until the clip has played through,
  // which is how Jump, Slide and Stumble return to Run without a condition.
  c->transitions = {
      {"Run", "Jump", {{"Jump", true}}, false},
      {"Run", "Slide", {{"Slide", true}}, false},
      {"Slide", "Jump", {{"Jump", true}}, false},
      {"", "Stumble", {{"Hit", true}}, false},
      {"Jump", "Run", {}, true},
      {"Slide", "Run", {}, true},
      {"Stumble", "Run", {}, true},
  };
  return c;
}

// Members are initialised in the order they are declared, so princess has to stay ahead of the
// collider and the animator added to it. The child is created in the constructor body and must be
// named "Body", the path used by the jump clip. The collider starts at height 2 and centre 1,
// unlike the slide clip's 1 and 0.5, so both a write and its undoing show up.
class AnimatorTest : public meadow_test::EngineFixture {
 protected:
  AnimatorTest() {
    body = &scene().CreateObject("Body", &princess);
    box.size = {1, 2, 1};
    box.center = {0, 1, 0};
    animator.controller = RunnerController();
  }
  float bodyHeight() const { return body->transform().localPosition().y; }

  engine::GameObject& princess = scene().CreateObject("Princess");
  engine::GameObject* body = nullptr;
  engine::BoxCollider& box = princess.AddComponent<engine::BoxCollider>();
  engine::Animator& animator = princess.AddComponent<engine::Animator>();
};

// The rows share one animator and build on each other, so their order matters: each starts in the
// state and with the parameters the row before left behind.
TEST_F(AnimatorTest, TakesOneTransitionPerFrameInListOrder) {
  struct Row {
    const char* what;
    std::function<void(engine::Animator&)> act;
    int frames;
    const char* state;
  };
  auto none = [](engine::Animator&) {};
  const std::vector<Row> rows = {
      {"starts in the default state", none, 1, "Run"},
      {"bool condition", [](engine::Animator& a) { a.SetBool("Jump", true); }, 1, "Jump"},
      {"no exit before played through", [](engine::Animator& a) { a.SetBool("Jump", false); }, 10,
       "Jump"},
      {"exit time returns to Run", none, 25, "Run"},
      {"any-state trigger", [](engine::Animator& a) { a.SetTrigger("Hit"); }, 1, "Stumble"},
      {"consumed trigger does not fire again", none, 30, "Run"},
      {"earlier transition wins",
       [](engine::Animator& a) {
         // Both conditions hold in Run, where Run to Jump is listed before the any-state
         // transition. Jump wins, and the unused trigger stays set until the next frame takes it
         // to Stumble.
         a.SetTrigger("Hit");
         a.SetBool("Jump", true);
       },
       1, "Jump"},
      {"the other one waits for the next frame", none, 1, "Stumble"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.act(animator);
    Frames(row.frames);
    EXPECT_EQ(animator.currentState(), row.state);
  }
}

TEST_F(AnimatorTest, TriggerIsConsumedOnlyByTheTransitionThatUsesIt) {
  Frames(1);
  animator.SetTrigger("Hit");
  // Setting a trigger changes no state by itself; it reads as true until a frame takes the
  // transition.
  EXPECT_TRUE(animator.GetBool("Hit"));
  Frames(1);
  EXPECT_EQ(animator.currentState(), "Stumble");
  EXPECT_FALSE(animator.GetBool("Hit"));
  // A trigger reset before any transition uses it fires nothing; a bool is never consumed.
  Frames(20);
  animator.SetBool("Hit", true);
  animator.ResetTrigger("Hit");
  animator.SetBool("Slide", true);
  Frames(1);
  EXPECT_EQ(animator.currentState(), "Slide");
  EXPECT_TRUE(animator.GetBool("Slide"));
}

TEST_F(AnimatorTest, JumpClipLiftsTheBodyByItsCurveAndPutsItBack) {
  constexpr double kDt = 0.125;
  Frames(1, kDt);
  animator.SetBool("Jump", true);
  // The frame that enters Jump also advances its clip, so the first height is the one at 0.125 s:
  // halfway up to 1.5, or 0.75. The peak comes at 0.25 s and the clip ends at 0.5 s.
  const float expected[] = {0.75f, 1.5f, 0.75f, 0.0f};
  for (float height : expected) {
    Frames(1, kDt);
    EXPECT_NEAR(bodyHeight(), height, 1e-5f);
  }
  // Cleared before the return to Run, where a bool still true would start another jump.
  animator.SetBool("Jump", false);
  Frames(1, kDt);
  EXPECT_EQ(animator.currentState(), "Run");
  EXPECT_FLOAT_EQ(bodyHeight(), 0.0f);
}

TEST_F(AnimatorTest, LeavingAStateRestoresWhatItsClipMoved) {
  Frames(1);
  animator.SetBool("Slide", true);
  Frames(2);
  EXPECT_FLOAT_EQ(box.size.y, 1.0f);
  EXPECT_FLOAT_EQ(box.center.y, 0.5f);
  animator.SetBool("Slide", false);
  animator.SetBool("Jump", true);
  Frames(1);
  EXPECT_EQ(animator.currentState(), "Jump");
  // The slide clip had set 1 and 0.5; these are the fixture's values again. The same frame already
  // plays the jump clip, hence the raised body.
  EXPECT_FLOAT_EQ(box.size.y, 2.0f);
  EXPECT_FLOAT_EQ(box.center.y, 1.0f);
  EXPECT_GT(bodyHeight(), 0.0f);
}

TEST_F(AnimatorTest, PlaybackSpeedScalesHowFastTheClipPlays) {
  struct Row {
    float speed;
    int frames;  // of 0.125 s
    float stateTime;
    float height;
  };
  // State time is frames times 0.125 s times speed: one frame at speed 2 gives 0.25 s, the peak of
  // the jump, and two frames at 0.5 give 0.125 s, halfway up.
  const Row rows[] = {{1.0f, 1, 0.125f, 0.75f}, {2.0f, 1, 0.25f, 1.5f}, {0.5f, 2, 0.125f, 0.75f}};
  for (const Row& row : rows) {
    SCOPED_TRACE("speed " + std::to_string(row.speed));
    // The new controller must also drop the "Jump" value left true by the row before. Otherwise
    // the jump would begin in the frame before SetBool, and its state time would be too long.
    animator.controller = RunnerController();  // a fresh controller starts over in Run
    animator.SetSpeed(row.speed);
    Frames(1, 0.125);
    animator.SetBool("Jump", true);
    Frames(row.frames, 0.125);
    EXPECT_EQ(animator.currentState(), "Jump");
    EXPECT_FLOAT_EQ(animator.stateTime(), row.stateTime);
    EXPECT_NEAR(bodyHeight(), row.height, 1e-5f);
    EXPECT_FLOAT_EQ(animator.speed(), row.speed);
  }
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedWithTheObject) {
  Frames(1);
  animator.SetBool("Jmup", true);
  EXPECT_TRUE(sink.Logged({"Animator.SetBool", "Princess", "Jmup"}));
  // A misspelt name is not added as a new parameter, so it still reads as false.
  EXPECT_FALSE(animator.GetBool("Jmup"));
  Frames(1);
  EXPECT_EQ(animator.currentState(), "Run");

  // RunnerController returns a pointer to const, so the faulty transition goes into a copy. It
  // names both a state and a parameter that do not exist, and each has to be logged.
  auto broken = std::make_shared<engine::AnimatorController>(*RunnerController());
  broken->transitions.push_back({"Run", "Fly", {{"Wings", true}}, false});
  animator.controller = broken;
  Frames(1);
  EXPECT_TRUE(sink.Logged({"Princess", "no state named 'Fly'"}));
  EXPECT_TRUE(sink.Logged({"Princess", "Wings"}));
}

TEST_F(AnimatorTest, EveryParameterCallWritesAnAnimRecordAndSpeedWritesNone) {
  animator.SetBool("Jump", true);
  // Setting the same value again still writes a record: the trace follows calls, not changes. No
  // frame runs in this test, so the records come from the calls themselves.
  animator.SetBool("Jump", true);
  animator.SetTrigger("Hit");
  animator.ResetTrigger("Hit");
  animator.SetSpeed(1.1f);
  const auto records = sink.OfKind("anim");
  const std::vector<std::pair<std::string, bool>> expected = {
      {"Jump", true}, {"Jump", true}, {"Hit", true}, {"Hit", false}};
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i]["object"], "Princess");
    EXPECT_EQ(records[i]["param"], expected[i].first);
    EXPECT_EQ(records[i]["value"], expected[i].second);
    // The exact field count makes the test fail if a field is added to the record.
    EXPECT_EQ(records[i].size(), 6u);  // t, frame, kind, object, param, value
  }
}

}  // namespace
