#include "scenes/runner_content.h"

#include <gtest/gtest.h>

#include "pickups/player_pick_ups.h"
#include "platform/anim/animator.h"
#include "progress/score_manager.h"
#include "runner/player_movement.h"
#include "support/game_scene_fixture.h"

namespace game::testing {
namespace {

class MenuRunnerTest : public GameSceneTest {
 protected:
  engine::GameObject* MenuFigure() {
    for (const auto& object : runtime_->scene()->objects())
      if (object->name() == "MenuPrincess") return object.get();
    return nullptr;
  }
  bool RunnerShown() { return Shown(gm().player); }
  int Distance() { return _ScoreManager::Instance->_DistanceCovered; }
};

// In the menu only the figure made for it stands there, at launch and after a run alike; the
// real runner is shown by a run's start and nothing counts while she is hidden.
TEST_F(MenuRunnerTest, TheMenuShowsItsOwnFigureAndTheRunnerOnlyRuns) {
  const struct {
    const char* name;
    bool runner;
  } stages[] = {{"launch", false}, {"run", true}, {"back in the menu", false}};
  for (const auto& stage : stages) {
    SCOPED_TRACE(stage.name);
    if (stage.runner) {
      PlayScript("tap ui:Play\nframes 2\ntap ui:No thanks\nframes 2\n");
      Seconds(5.2);
    } else if (RunnerShown()) {
      Seconds(8.0);
      gm().GameOver();
      gm().ReturnToMainMenu();
    }
    Frames(1);
    EXPECT_EQ(RunnerShown(), stage.runner);
    ASSERT_NE(MenuFigure(), nullptr);
    EXPECT_EQ(Shown(MenuFigure()), !stage.runner);
    if (stage.runner) continue;
    const int distance = Distance();
    Seconds(2.0);
    EXPECT_EQ(Distance(), distance);
  }
}

// Her first show of a launch is the run's start: it asks for the death pose for a moment
// (which the countdown, begun at once, drops so that she stands) and, 2 s on, ends any
// power-up taken meanwhile, as every later show does.
TEST_F(MenuRunnerTest, HerFirstShowRunsTheShownRunnerSteps) {
  EXPECT_EQ(PlayerMovement::instance, nullptr);  // not created while she waits hidden
  StartRun();
  ASSERT_NE(PlayerMovement::instance, nullptr);
  const engine::Animator& animator = *PlayerMovement::instance->playerAnimations;
  bool asked = false;
  for (const auto& r : sink_.OfKind("anim"))
    asked = asked || (r.value("param", "") == "Die" && r.value("value", false));
  EXPECT_TRUE(asked);
  EXPECT_EQ(animator.currentState(), "Run");
  PlayScript("contact Shield\nframes 2\n");
  ASSERT_TRUE(_Player_PickUps::pickUps->shieldActive);
  Seconds(1.0);
  EXPECT_FALSE(animator.GetBool("Die"));
  EXPECT_TRUE(_Player_PickUps::pickUps->shieldActive);
  Seconds(1.1);
  EXPECT_FALSE(_Player_PickUps::pickUps->shieldActive);
}

// A game over asked for before any run (a script's press) finds no controller on her: it ends
// the run that never was without a fault.
TEST_F(MenuRunnerTest, AGameOverBeforeHerFirstShowEndsCleanly) {
  PlayScript("press PlayerSaveMe.NotRevive\nframes 2\n");
  EXPECT_TRUE(gm().playerDied);
  EXPECT_TRUE(gm().isPlayerDead);
  EXPECT_TRUE(Shown(gm()._GameOver));
  EXPECT_FALSE(RunnerShown());
}

}  // namespace
}  // namespace game::testing
