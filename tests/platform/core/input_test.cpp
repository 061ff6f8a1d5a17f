/*
 * Feeds key, mouse, acceleration and touch events to an Input by hand and checks the state a frame
 * would read from it. BeginFrame is the boundary between frames: it ends the "down" readings, sets
 * touch movement back to zero and drops lifted fingers. Events sent between two such calls
 * therefore belong to one frame and are merged into one state per finger.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

namespace {

using engine::Key;
using engine::TouchPhase;

TEST(Input, KeyDownLastsOneFrameWhileHeldLastsUntilRelease) {
  engine::Input input;
  input.PressKey(Key::kBack);
  EXPECT_TRUE(input.GetKeyDown(Key::kBack));
  EXPECT_TRUE(input.GetKey(Key::kBack));
  EXPECT_FALSE(input.GetKeyDown(Key::kLeft));

  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown(Key::kBack));
  EXPECT_TRUE(input.GetKey(Key::kBack));

  input.ReleaseKey(Key::kBack);
  EXPECT_FALSE(input.GetKey(Key::kBack));
}

TEST(Input, MouseButtonDownLastsOneFrameAndUnknownButtonsReadUp) {
  engine::Input input;
  input.PressMouseButton(1);
  // Buttons 7 and -1 are out of range: pressing them must do no harm, and reading them gives "not
  // down".
  input.PressMouseButton(7);
  input.PressMouseButton(-1);
  EXPECT_TRUE(input.GetMouseButtonDown(1));
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_FALSE(input.GetMouseButtonDown(7));
  EXPECT_FALSE(input.GetMouseButtonDown(-1));
  input.BeginFrame();
  EXPECT_FALSE(input.GetMouseButtonDown(1));
}

TEST(Input, AccelerationReadsFlatUntilSetAndThenHolds) {
  engine::Input input;
  EXPECT_EQ(input.acceleration(), glm::vec3(0.0f, 0.0f, -1.0f));
  input.SetAcceleration({0.5f, 0.0f, -0.8f});
  // Acceleration is a lasting reading, not an event, so a new frame must not reset it.
  input.BeginFrame();
  EXPECT_EQ(input.acceleration(), glm::vec3(0.5f, 0.0f, -0.8f));
}

TEST(Input, TouchGoesFromBeganToMovedToEndedAndIsDroppedAfterItsFrame) {
  engine::Input input;
  input.TouchEvent(TouchPhase::kBegan, {100, 200}, 0);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::kBegan);

  input.BeginFrame();
  // A finger with no event in this frame still counts as a touch, but at rest.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::kStationary);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0.0f));

  input.TouchEvent(TouchPhase::kMoved, {100, 230}, 0);
  input.TouchEvent(TouchPhase::kMoved, {100, 260}, 0);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::kMoved);
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(100, 260));
  // Movement adds up over the frame: 200 to 230 to 260 gives 60, not the 30 of the last event.
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0, 60));

  input.BeginFrame();
  input.TouchEvent(TouchPhase::kEnded, {100, 270}, 0);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::kEnded);
  // The lifting event carries a position too, so its last stretch counts: 270 - 260 = 10.
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0, 10));

  input.BeginFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(Input, FingerThatBeganThisFrameReadsBeganWhileItMoves) {
  engine::Input input;
  input.TouchEvent(TouchPhase::kBegan, {10, 10}, 3);
  input.TouchEvent(TouchPhase::kMoved, {10, 40}, 3);
  ASSERT_EQ(input.touchCount(), 1);
  // Began outranks Moved within the frame, so code that waits for a touch to begin does not miss a
  // finger that moves at once. The movement is still counted: 40 - 10 = 30.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::kBegan);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0, 30));
  EXPECT_EQ(input.GetTouch(0).fingerId, 3);
}

TEST(Input, LiftedFingerIsDroppedAfterItsFrameWhateverHowItLifted) {
  for (const TouchPhase lift : {TouchPhase::kEnded, TouchPhase::kCanceled}) {
    SCOPED_TRACE(static_cast<int>(lift));
    // In the same-frame case the finger begins and lifts with no frame between; the lift then
    // replaces the Began phase and must still be dropped at the next frame.
    for (const bool sameFrame : {true, false}) {
      engine::Input input;
      input.TouchEvent(TouchPhase::kBegan, {10, 10}, 0);
      if (!sameFrame) input.BeginFrame();
      input.TouchEvent(lift, {10, 10}, 0);
      EXPECT_EQ(input.GetTouch(0).phase, lift);
      input.BeginFrame();
      EXPECT_EQ(input.touchCount(), 0) << (sameFrame ? "same frame" : "later frame");
    }
  }
}

TEST(Input, LiftingAFingerNeverSeenLeavesNoTouch) {
  engine::Input input;
  input.TouchEvent(TouchPhase::kEnded, {10, 10}, 5);
  input.TouchEvent(TouchPhase::kCanceled, {10, 10}, 6);
  // The lift must not create a touch even for the current frame.
  EXPECT_EQ(input.touchCount(), 0);
  input.BeginFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(Input, MoveOfAFingerNeverSeenBeginsIt) {
  engine::Input input;
  // With no Began event before it, the first move has to open the touch, so readers still see a
  // beginning.
  input.TouchEvent(TouchPhase::kMoved, {10, 10}, 2);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::kBegan);
}

TEST(Input, FingersAreTrackedApart) {
  engine::Input input;
  input.TouchEvent(TouchPhase::kBegan, {10, 10}, 0);
  input.TouchEvent(TouchPhase::kBegan, {500, 10}, 1);
  input.BeginFrame();
  input.TouchEvent(TouchPhase::kMoved, {500, 50}, 1);
  // Finger 0 gets its event last but keeps index 0: the order of events within a frame does not
  // reorder the touches.
  input.TouchEvent(TouchPhase::kEnded, {10, 10}, 0);

  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::kEnded);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::kMoved);
  EXPECT_EQ(input.GetTouch(1).deltaPosition, glm::vec2(0, 40));
  input.BeginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  // Dropping finger 0 moves finger 1 down to index 0. An index is only good within its frame; the
  // finger id is what follows a finger.
  EXPECT_EQ(input.GetTouch(0).fingerId, 1);
}

}  // namespace
