#include "runner/swipe_input.h"

#include "runner/player_movement.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

using testing::GameSceneTest;

class SwipeTest : public GameSceneTest {
 protected:
  static constexpr glm::vec2 kCentre{540.0f, 960.0f};

  // A run's start shows her and switches the reader on; these tests do both in the menu.
  void SetUp() override {
    GameSceneTest::SetUp();
    gm().player->SetActive(true);
    Reader().SetEnabled(true);
    Frames(1);
  }
  SwipeInput& Reader() {
    return *PlayerMovement::instance->gameObject().GetComponent<SwipeInput>();
  }

  // One finger goes down at the centre, moves by step on each of `moves` frames, and lifts.
  void Stroke(glm::vec2 step, int moves, int finger = 0) {
    Touch(engine::TouchPhase::kBegan, kCentre, finger);
    glm::vec2 at = kCentre;
    for (int i = 0; i < moves; ++i) {
      at += step;
      Touch(engine::TouchPhase::kMoved, at, finger);
    }
    Touch(engine::TouchPhase::kEnded, at, finger);
  }
  // One frame carrying one touch event.
  void Touch(engine::TouchPhase phase, glm::vec2 at, int finger) {
    runtime_->input().BeginFrame();
    runtime_->input().TouchEvent(phase, at, finger);
    runtime_->Frame(kFrame);
  }
  int Jumps() {
    int n = 0;
    for (const auto& r : sink_.OfKind("anim")) {
      n += r.value("param", "") == "Jump" && r.value("value", false) ? 1 : 0;
    }
    return n;
  }
  int Slides() { return sink_.Count("anim", "clip", "swipe"); }
};

TEST_F(SwipeTest, OnlyVerticalStrokesCommand) {
  struct Case {
    const char* name;
    glm::vec2 step;
    int jumps;
    int slides;
  };
  const Case cases[] = {
      {"up", {0.0f, 50.0f}, 1, 0},
      {"down", {0.0f, -50.0f}, 0, 4},  // every moving frame past the threshold slides
      {"sideways", {50.0f, 0.0f}, 0, 0},
      {"exactly diagonal", {40.0f, 40.0f}, 0, 0},
      {"mostly up", {20.0f, 50.0f}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Stroke(c.step, 6);
    EXPECT_EQ(Jumps(), c.jumps);
    EXPECT_EQ(Slides(), c.slides);
  }
}

TEST_F(SwipeTest, LongUpStrokeSoundsTheJumpOnEveryFrameButJumpsOnce) {
  Stroke({0.0f, 50.0f}, 6);
  // Past 100 pixels from the third move on: four commands, one accepted jump (two sounds).
  EXPECT_EQ(Jumps(), 1);
  EXPECT_EQ(sink_.Count("sound", "clip", "_jumpSound"), 4 + 1);
}

TEST_F(SwipeTest, StrokeThatOutlastsMaxTimeBeforeGoingFarEnoughDoesNothing) {
  Touch(engine::TouchPhase::kBegan, kCentre, 0);
  Seconds(0.6);
  Touch(engine::TouchPhase::kMoved, kCentre + glm::vec2(0.0f, 300.0f), 0);
  Touch(engine::TouchPhase::kEnded, kCentre + glm::vec2(0.0f, 300.0f), 0);
  EXPECT_EQ(Jumps(), 0);
}

TEST_F(SwipeTest, TwoFingersDoNothingAndTheFirstStartStaysInUse) {
  Touch(engine::TouchPhase::kBegan, kCentre, 0);
  // A second finger: the first finger's moves are ignored, and the second is no start.
  runtime_->input().BeginFrame();
  runtime_->input().TouchEvent(engine::TouchPhase::kBegan, {100.0f, 100.0f}, 1);
  runtime_->input().TouchEvent(engine::TouchPhase::kMoved, kCentre + glm::vec2(0, 200), 0);
  runtime_->Frame(kFrame);
  EXPECT_EQ(Jumps(), 0);
  Touch(engine::TouchPhase::kEnded, {100.0f, 100.0f}, 1);
  // One finger again: measured from where it first went down.
  Touch(engine::TouchPhase::kMoved, kCentre + glm::vec2(0, 220), 0);
  EXPECT_EQ(Jumps(), 1);
}

TEST_F(SwipeTest, DisabledReaderIgnoresStrokes) {
  Reader().SetEnabled(false);
  Stroke({0.0f, 50.0f}, 6);
  EXPECT_EQ(Jumps(), 0);
}

}  // namespace
}  // namespace game
