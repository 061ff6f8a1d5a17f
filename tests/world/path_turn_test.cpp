#include "world/path_turn.h"

#include <gtest/gtest.h>

#include "support/game_scene_fixture.h"

namespace game {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

// The game scene from its first frame; a run starts at once and she can touch nothing, so
// she runs through every turn.
class PathTurnTest : public testing::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    StartRun();
    gm().ColliderReset(true);
  }
  PathTurn& turn() { return *gm().turn; }
  // Runs until `t` seconds after the scene's first frame.
  void Until(double t) { Frames(static_cast<int>(std::lround(t / kFrame)) - frames()); }
  int frames() const { return static_cast<int>(runtime_->frame()); }
};

TEST_F(PathTurnTest, TheScheduleTurnsLeftBackRightBackWithAPeriodOfFiftySeconds) {
  struct Row {
    double at;
    Direction direction;
    float low, high;  // where the bend is by then
  };
  const Row rows[] = {
      {29.9, Direction::Center, 0.0f, 0.0f},
      {39.9, Direction::Center, 0.0f, 0.0f},
      {45.0, Direction::Left, 2.5f, 2.5f + kFrameTime},
      {55.0, Direction::LeftToCenter, -kFrameTime, 0.0f},
      {65.0, Direction::Right, -2.5f - kFrameTime, -2.5f},
      {75.0, Direction::RightToCenter, 0.0f, kFrameTime},
      {85.0, Direction::Center, 0.0f, kFrameTime},
      {95.0, Direction::Left, 2.5f, 2.5f + kFrameTime},
  };
  ASSERT_NE(gm().turn, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.at);
    Until(row.at);
    EXPECT_EQ(turn().currentDirection, row.direction);
    EXPECT_GE(turn().bend(), row.low - 1e-5f);
    EXPECT_LE(turn().bend(), row.high + 1e-5f);
  }
}

// 2.5 units take 2.5 s: halfway through a second the bend is near 1.
TEST_F(PathTurnTest, TheBendGlidesAtOneUnitASecond) {
  Until(41.0);
  EXPECT_NEAR(turn().bend(), 1.0f, 2 * kFrameTime);
  Until(42.0);
  EXPECT_NEAR(turn().bend(), 2.0f, 2 * kFrameTime);
}

TEST_F(PathTurnTest, AGameOverMidTurnFlattensAtOnceAndTheScheduleGoesOn) {
  Until(41.0);
  ASSERT_GT(turn().bend(), 0.5f);
  gm().GameOver();
  EXPECT_EQ(turn().bend(), 0.0f);
  EXPECT_EQ(turn().currentDirection, Direction::Center);
  runtime_->time().SetTimeScale(1.0f);  // as the next run does; at 0 the schedule waits
  Until(50.1);
  EXPECT_EQ(turn().currentDirection, Direction::LeftToCenter);
  EXPECT_EQ(turn().bend(), 0.0f);  // she is hidden: nothing moves
  gm().player->SetActive(true);
  Frames(30);
  EXPECT_LT(turn().bend(), 0.0f);  // from 0 to just below, and no further
  EXPECT_GE(turn().bend(), -kFrameTime - 1e-5f);
}

TEST_F(PathTurnTest, APauseHoldsTheBend) {
  Until(41.0);
  gm().PauseGame();
  const float held = turn().bend();
  Frames(120);
  EXPECT_EQ(turn().bend(), held);
}

TEST_F(PathTurnTest, TheSnapshotWritesTheBendAndTheHerdAlarm) {
  Until(41.0);
  engine::Json snapshot;
  WriteGameSnapshot(snapshot);
  EXPECT_NEAR(snapshot["bend"].get<float>(), turn().bend(), 1e-6f);
  EXPECT_TRUE(snapshot.contains("deersRun"));
}

// Without a world-bending renderer there is nothing to bend; the schedule still advances.
TEST(PathTurnAloneTest, WithoutABendControllerTheScheduleStillAdvances) {
  meadow_test::CapturingSink sink;
  engine::Runtime runtime(3);
  runtime.trace().SetSink(&sink);
  runtime.LoadScene(std::make_unique<engine::Scene>("bare"));
  auto& turn = runtime.scene()->CreateObject("PathTurn").AddComponent<PathTurn>();
  for (int i = 0; i < 60 * 41; ++i) runtime.Frame(1.0 / 60.0);
  EXPECT_EQ(turn.bendController, nullptr);
  EXPECT_EQ(turn.currentDirection, Direction::Left);
  EXPECT_EQ(turn.current, 2);
  EXPECT_EQ(turn.bend(), 0.0f);
}

}  // namespace
}  // namespace game
