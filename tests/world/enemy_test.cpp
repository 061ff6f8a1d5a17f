#include "world/enemy.h"

#include <gtest/gtest.h>

#include "run/player_save_me.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

// A run whose bear has just been shown (4.5 s after the loading wait); she touches nothing.
class EnemyTest : public testing::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    StartRun();
    gm().ColliderReset(true);
    Seconds(4.5);
    Frames(1);
  }
  engine::Transform& bear() { return gm().bear->transform(); }
  void PutRunnerAt(float x) {
    gm().player->transform().SetPosition({x, 0.0f, -15.0f});
    Frames(1);
  }
  int Clips(const char* clip, std::size_t from) {
    int n = 0;
    for (const auto& r : sink_.OfKind("anim", from)) n += r.value("clip", "") == clip;
    return n;
  }
};

TEST_F(EnemyTest, TheBearMirrorsHerWithinItsOwnLane) {
  ASSERT_TRUE(gm().bear->activeSelf());
  ASSERT_NE(Enemy::Instance, nullptr);
  struct Row {
    float runner, bear;
  };
  const Row rows[] = {{0.3f, 0.3f},   {1.34f, 0.81f},   {0.5f, 0.5f},    {-0.75f, -0.4f},
                      {-0.2f, -0.2f}, {0.815f, 0.815f}, {-0.42f, -0.42f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.runner);
    PutRunnerAt(row.runner);
    EXPECT_FLOAT_EQ(bear().position().x, row.bear);
  }
}

// Put outside its lane, the bear first goes to the near end, then follows.
TEST_F(EnemyTest, ABearOutsideItsLaneIsFirstBroughtToItsEnd) {
  PutRunnerAt(0.2f);
  bear().SetPosition({2.0f, 0.0f, bear().position().z});
  Frames(1);
  EXPECT_FLOAT_EQ(bear().position().x, 0.81f);
  Frames(1);
  EXPECT_FLOAT_EQ(bear().position().x, 0.2f);
}

TEST_F(EnemyTest, FiveSecondsAfterItIsShownTheBearFallsBackAFixedStepAFrame) {
  const float start = bear().position().z;
  Seconds(4.8);
  EXPECT_FLOAT_EQ(bear().position().z, start);
  EXPECT_FALSE(Enemy::Instance->invokeSpeedLesser);
  Seconds(0.3);
  ASSERT_TRUE(Enemy::Instance->invokeSpeedLesser);
  const float falling = bear().position().z;
  Frames(100);
  EXPECT_NEAR(bear().position().z, falling - 100 * Enemy::kFallBack, 1e-3f);
}

TEST_F(EnemyTest, AReviveStopsTheFallBackAndPutsTheBearBehindTheCheckPoint) {
  Seconds(6.0);
  ASSERT_TRUE(Enemy::Instance->invokeSpeedLesser);
  gm().RevivePlayer();
  EXPECT_FALSE(Enemy::Instance->invokeSpeedLesser);
  EXPECT_FLOAT_EQ(bear().position().z, -19.0f);
  EXPECT_FALSE(gm().bear->activeSelf());
  Seconds(4.1);
  EXPECT_TRUE(gm().bear->activeSelf());
}

// The save-me offer stops time: the bear falling back stays where it is until the revive.
TEST_F(EnemyTest, TheBearStandsStillWhileTheSaveMeOfferFreezesTheGame) {
  Seconds(5.5);
  ASSERT_TRUE(Enemy::Instance->invokeSpeedLesser);
  PlayerSaveMe::instance->ShowSaveMePanel();
  ASSERT_FLOAT_EQ(timeScale(), 0.0f);
  const float frozen = bear().position().z;
  Frames(120);
  EXPECT_FLOAT_EQ(bear().position().z, frozen);
}

// A revive 2 s after the bear showed: the fall back that show scheduled would come 1 s before
// the bear shows again; it starts 5 s after the new show instead.
TEST_F(EnemyTest, AReviveSoonAfterAShowFallsBackFiveSecondsAfterTheNextShow) {
  Seconds(2.0);
  gm().RevivePlayer();
  KeepHerRunning();  // nothing on the path she goes on to takes the bear away
  Seconds(4.1);
  ASSERT_TRUE(gm().bear->activeSelf());
  const float shownAt = bear().position().z;
  Seconds(4.8);
  EXPECT_FALSE(Enemy::Instance->invokeSpeedLesser);
  EXPECT_FLOAT_EQ(bear().position().z, shownAt);
  Seconds(0.3);
  EXPECT_TRUE(Enemy::Instance->invokeSpeedLesser);
}

TEST_F(EnemyTest, ChasingPlaysItsRunningClipAndAfterAGameOverItRoarsWhenClose) {
  const std::size_t mark = sink_.records.size();
  Frames(10);
  EXPECT_EQ(Enemy::Instance->anim->current(), "4LegsGetHit");
  gm().playerDied = true;
  bear().SetPosition({0.0f, 0.0f, -17.5f});  // 2.5 units behind her
  Frames(1);
  EXPECT_EQ(Enemy::Instance->anim->current(), "BearRoar");
  EXPECT_GE(Clips("BearRoar", mark), 1);
  EXPECT_GE(sink_.Count("sound", "source", "roarSource"), 1);
  bear().SetPosition({0.0f, 0.0f, -18.5f});  // 3.5 units: out of reach
  Frames(1);
  EXPECT_EQ(Enemy::Instance->anim->current(), "4LegsGetHit");
}

// Shown while no runner is, the bear looks for her every frame and says so once.
using EnemyLookUpTest = testing::GameSceneTest;

TEST_F(EnemyLookUpTest, AMissingRunnerIsLoggedOnceNotEveryFrame) {
  gm().bear->SetActive(true);
  Frames(120);
  int misses = 0;
  for (const auto& r : sink_.OfKind("log"))
    misses += r.value("text", "").find("no object tagged") != std::string::npos;
  EXPECT_EQ(misses, 1);
}

}  // namespace
}  // namespace game
