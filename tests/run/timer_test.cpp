/*
 * Drives the countdown through the game scene at 60 frames a second and checks what it shows and
 * when the path moves again. Each countdown test sets a path speed, stops the path and then starts
 * the timer, in that order, because the speed from before the stop is what StartTimer must bring
 * back. The timer and the path are shared scene objects, so their state carries over within a
 * test. The last test covers the privacy popups, which the same class handles.
 */
#include "run/timer.h"

#include "support/game_scene_fixture.h"

namespace game {
namespace {

using testing::GameSceneTest;

class TimerTest : public GameSceneTest {
 protected:
  // Text of the countdown at each whole second, read just after the second began, and the
  // path speed read just before and just after 4 s.
  struct Reading {
    std::vector<std::string> texts;
    // No case expects -1, so a reading that was never taken fails its check.
    float speedBefore4s = -1.0f;
    float speedAfter4s = -1.0f;
  };
  // Call it right after starting the countdown, with no frame in between, since it counts frames
  // from there.
  Reading RunCountdown() {
    Reading reading;
    Timer& timer = *Timer::time;
    for (int second = 0; second < 4; ++second) {
      reading.texts.push_back(timer.timerText->text);
      // The last second is cut to 59 frames: 3 x 60 + 59 = 239, one short of 4 s. The single frame
      // that follows makes 240, which pins the speed's return to that frame.
      Frames(second == 3 ? 59 : 60);
    }
    reading.speedBefore4s = path().speed;
    Frames(1);
    reading.speedAfter4s = path().speed;
    return reading;
  }
};

TEST_F(TimerTest, CountdownShowsThreeTwoOneGoAndRestoresTheSpeedAtFourSeconds) {
  struct Case {
    const char* variant;
    void (Timer::*start)();
    float speedBeforeStop;
    float expectedSpeed;
  };
  const Case cases[] = {
      {"StartTimer restores the saved speed", &Timer::StartTimer, 3.05f, 3.05f},
      {"RestartWait sets the run speed", &Timer::RestartWait, 3.05f, 2.0f},
  };
  // Both cases use one scene, so the second also shows that a finished countdown can be started
  // again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    path().speed = c.speedBeforeStop;
    path().StopGame();
    Timer& timer = *Timer::time;
    (timer.*c.start)();
    EXPECT_TRUE(Shown(&timer.timerText->gameObject()));
    EXPECT_FALSE(Shown(timer.Player));
    EXPECT_FALSE(timer.hud->interactable);
    const Reading r = RunCountdown();
    EXPECT_EQ(r.texts, (std::vector<std::string>{"3", "2", "1", "Go!!"}));
    EXPECT_FLOAT_EQ(r.speedBefore4s, 0.0f);
    EXPECT_FLOAT_EQ(r.speedAfter4s, c.expectedSpeed);
    EXPECT_FALSE(timer.timerText->gameObject().activeSelf());
    EXPECT_TRUE(timer.Player->activeSelf());
    EXPECT_TRUE(timer.hud->interactable);
  }
}

TEST_F(TimerTest, CountdownStandsStillWhileTimeIsFrozen) {
  path().speed = 2.5f;
  path().StopGame();
  Timer::time->StartTimer();
  runtime_->time().SetTimeScale(0.0f);
  // Ten seconds of frames pass at time scale zero. If any of them counted, "3" would have changed;
  // the full 4 s are still due afterwards.
  Seconds(10.0);
  EXPECT_EQ(Timer::time->timerText->text, "3");
  EXPECT_FLOAT_EQ(path().speed, 0.0f);
  runtime_->time().SetTimeScale(1.0f);
  Seconds(4.1);
  EXPECT_FLOAT_EQ(path().speed, 2.5f);
}

TEST_F(TimerTest, PrivacySettingsQuestion) {
  Timer& timer = *Timer::time;
  timer.OnWithdrawButtonClicked();
  EXPECT_TRUE(timer.SettingsPopup->activeSelf());
  timer.OnSettingsNoClicked();
  EXPECT_FALSE(timer.SettingsPopup->activeSelf());
  EXPECT_FALSE(timer.GDPRPopup->activeSelf());

  // Yes returns the consent popup to its first view.
  timer.AfterAccetpt->SetActive(true);
  // Puts the popup into a later view first, so that the reset has something to undo.
  timer.AccetptButton->SetActive(false);
  timer.OnWithdrawButtonClicked();
  timer.OnSettingsYesClicked();
  EXPECT_FALSE(timer.SettingsPopup->activeSelf());
  EXPECT_TRUE(timer.GDPRPopup->activeSelf());
  EXPECT_TRUE(timer.AccetptButton->activeSelf());
  EXPECT_FALSE(timer.AfterAccetpt->activeSelf());
  EXPECT_TRUE(timer.OkButton->activeSelf());
  EXPECT_FALSE(timer.AfterOk->activeSelf());
}

}  // namespace
}  // namespace game
