// The power-up timers, the run-end and delayed resets, and the power bar.
#include <vector>

#include "pickups/pickups_fixture.h"
#include "platform/core/runtime.h"
#include "run/player_save_me.h"

namespace game {
namespace {

using testing::PickUpsTest;

class PowerUpTimersTest : public PickUpsTest {
 protected:
  // The runner reappears, as after a revive; the delayed reset is 2 s away.
  void ShowAgain() {
    gm().player->SetActive(false);
    gm().player->SetActive(true);
  }
};

TEST_F(PowerUpTimersTest, TimerReadsItsDurationWhenItStarts) {
  store()._ShieldTime = 20.0f;
  Take("Shield");
  store()._ShieldTime = 10.0f;  // bought later: the running timer keeps 20 s
  Seconds(19.8);
  EXPECT_TRUE(pickUps().shieldActive);
  EXPECT_TRUE(pickUps().shieldVisual->activeSelf());
  Seconds(0.4);
  EXPECT_FALSE(pickUps().shieldActive);
  EXPECT_FALSE(pickUps().shieldVisual->activeSelf());
}

TEST_F(PowerUpTimersTest, TimersStandStillAtTimeScaleZero) {
  Take("Booster");
  Seconds(5.0);
  runtime_->time().SetTimeScale(0.0f);
  Seconds(30.0);
  EXPECT_TRUE(pickUps().boostUp);
  runtime_->time().SetTimeScale(1.0f);
  Seconds(4.8);
  EXPECT_TRUE(pickUps().boostUp);
  Seconds(0.4);
  EXPECT_FALSE(pickUps().boostUp);
  EXPECT_FALSE(pickUps().boosterVisual->activeSelf());
  EXPECT_FLOAT_EQ(path().speed, 2.5f);
}

TEST_F(PowerUpTimersTest, EachTimerEndsItsOwnPowerUp) {
  store()._MagnetsTime = 15.0f;
  for (const char* tag : {"Booster", "Shield", "Sunglasses", "Magnet"}) Take(tag);
  Seconds(10.2);
  EXPECT_FALSE(pickUps().boostUp);
  EXPECT_FALSE(pickUps().shieldActive);
  EXPECT_FALSE(pickUps().doubleCoins);
  EXPECT_TRUE(pickUps().Magnetpick);
  Seconds(5.0);
  EXPECT_FALSE(pickUps().Magnetpick);
  EXPECT_FALSE(gm().Magnetpick);
  EXPECT_FALSE(pickUps().magnetBar->activeSelf());
  EXPECT_FALSE(pickUps().magnetObject->activeSelf());
}

TEST_F(PowerUpTimersTest, HidingTheRunnerEndsEveryTimerWithoutItsEndStep) {
  for (const char* tag : {"Booster", "Shield", "Sunglasses", "Magnet"}) Take(tag);
  gm().player->SetActive(false);
  EXPECT_FALSE(gm().Magnetpick);  // the hidden-runner step
  Seconds(12.0);
  EXPECT_TRUE(pickUps().boostUp);
  EXPECT_TRUE(pickUps().shieldActive);
  EXPECT_TRUE(pickUps().doubleCoins);
  EXPECT_TRUE(pickUps().Magnetpick);
  EXPECT_FLOAT_EQ(path().speed, 4.0f);  // no BoosterReset
}

TEST_F(PowerUpTimersTest, DelayedResetCutsAPowerUpShortAndItsTimerStillEnds) {
  ShowAgain();
  Seconds(1.0);
  Take("Shield");
  Take("Sunglasses");
  Seconds(1.1);  // the delayed reset
  EXPECT_FALSE(pickUps().shieldActive);
  EXPECT_FALSE(pickUps().shieldVisual->activeSelf());
  EXPECT_FALSE(pickUps().doubleCoins);
  Take("Shield");  // a second timer; the first still ends at its own time
  Seconds(7.5);
  EXPECT_TRUE(pickUps().shieldActive);
  Seconds(1.5);  // 10 s after the first shield, 1 s before the second one's end
  EXPECT_FALSE(pickUps().shieldActive);
}

TEST_F(PowerUpTimersTest, DoubleCoinsCountOnForTwoSecondsAfterARevive) {
  Take("Sunglasses");
  ShowAgain();
  const int coins = score()._Coins;
  Take("coin");
  EXPECT_EQ(score()._Coins, coins + 2);
  Seconds(2.1);
  Take("coin");
  EXPECT_EQ(score()._Coins, coins + 3);
  Take("Sunglasses");
  EXPECT_TRUE(pickUps().doubleCoins);
}

TEST_F(PowerUpTimersTest, RunEndResetRestoresThePrincessAndCancelsTheTimers) {
  for (const char* tag : {"coin", "Booster", "Shield", "Magnet", "Unicorn", "boat_pickUp"})
    Take(tag);
  pickUps().StopMegnet();
  EXPECT_FALSE(pickUps().Magnetpick);
  EXPECT_FALSE(pickUps().shieldActive);
  EXPECT_TRUE(pickUps().boostUp);  // left to the delayed reset
  EXPECT_EQ(Model(), "princess");
  EXPECT_FALSE(pickUps().boosterVisual->activeSelf());
  EXPECT_FLOAT_EQ(pickUps().powerBar(), 0.0f);
  PathManager::get->speed = 3.0f;
  Seconds(11.0);
  EXPECT_TRUE(pickUps().boostUp);  // cancelled without its end step
  EXPECT_FLOAT_EQ(PathManager::get->speed, 3.0f);
}

// A death that leaves her shown (the water) and a revive: the magnet's timer is cancelled, so
// the run manager's flag must go with it.
TEST_F(PowerUpTimersTest, ReviveEndsTheMagnetPullOfTheRunManager) {
  Take("Magnet");
  PlayerSaveMe::instance->ShowSaveMePanel();
  gm().RevivePlayer();
  EXPECT_FALSE(pickUps().Magnetpick);
  EXPECT_FALSE(gm().Magnetpick);
  Seconds(12.0);
  EXPECT_FALSE(gm().Magnetpick);
}

TEST_F(PowerUpTimersTest, PowerBarFillsInHundredthsAndATapGivesAHundredCoins) {
  for (int i = 0; i < 100; ++i) Take("coin");
  EXPECT_LT(pickUps().powerBar(), 1.0f);
  pickUps().TapToGetPower();  // not full: nothing
  EXPECT_EQ(score()._Coins, 100);
  Take("coin");
  EXPECT_FLOAT_EQ(pickUps().powerBar(), 1.0f);
  EXPECT_FALSE(pickUps().BarCompleted->activeSelf());
  EXPECT_EQ(pickUps().fillBarImage->sprite, pickUps().fillBarEmpty);
  Take("coin");
  EXPECT_TRUE(pickUps().BarCompleted->activeSelf());
  EXPECT_EQ(pickUps().fillBarImage->sprite, pickUps().fillBarCompleted);
  pickUps().TapToGetPower();
  EXPECT_EQ(score()._Coins, 202);
  EXPECT_EQ(pickUps().powerUpText->text, "100 Coins");
  EXPECT_FLOAT_EQ(pickUps().powerBar(), 0.0f);
  EXPECT_FALSE(pickUps().BarCompleted->activeSelf());
  EXPECT_EQ(pickUps().fillBarImage->sprite, pickUps().fillBarEmpty);
  Seconds(1.1);
  EXPECT_FALSE(pickUps().powerUpText->gameObject().activeSelf());
}

TEST_F(PowerUpTimersTest, RunEndLeavesAFullBarShownAsCompletedAtZero) {
  for (int i = 0; i < 102; ++i) Take("coin");
  pickUps().StopMegnet();
  EXPECT_FLOAT_EQ(pickUps().powerBar(), 0.0f);
  EXPECT_TRUE(pickUps().BarCompleted->activeSelf());
  EXPECT_EQ(pickUps().fillBarImage->sprite, pickUps().fillBarCompleted);
  pickUps().TapToGetPower();
  EXPECT_TRUE(pickUps().BarCompleted->activeSelf());
  Take("coin");
  EXPECT_EQ(pickUps().fillBarImage->sprite, pickUps().fillBarEmpty);
}

// A ride's end clears only what the ride gave: a shield whose timer runs keeps protecting,
// in either order of shield and ride, and its own end step still ends it on time.
TEST_F(PowerUpTimersTest, ARideEndsWithoutTakingAwayARunningShield) {
  struct Row {
    const char* name;
    std::vector<const char*> before;  // taken before the shield
    std::vector<const char*> after;   // taken after it; the last ends the ride
    double wait = 0.0;                // then this long
  };
  const Row rows[] = {
      {"shield, then the boat and its Back", {}, {"boat_pickUp", "Back"}},
      {"the boat, a shield on it, then Back", {"boat_pickUp"}, {"Back"}},
      {"shield, then the unicorn to its end", {}, {"Unicorn"}, 10.1},
      {"shield, then the unicorn and a Back", {}, {"Unicorn", "Back"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    Seconds(2.1);  // past the delayed reset of her reappearance
    store()._ShieldTime = 15.0f;
    for (const char* tag : row.before) Take(tag);
    Take("Shield");
    for (const char* tag : row.after) Take(tag);
    Seconds(row.wait);
    EXPECT_EQ(Model(), "princess");
    EXPECT_TRUE(pickUps().shieldActive);
    EXPECT_TRUE(pickUps().shieldVisual->activeSelf());
    Take("hurdle");
    EXPECT_TRUE(gm().player->activeSelf());  // the hurdle did nothing
    Seconds(15.2 - row.wait);
    EXPECT_FALSE(pickUps().shieldActive);  // the shield's own timer ended it
    EXPECT_FALSE(pickUps().shieldVisual->activeSelf());
  }
}

// Without a shield the end of the unicorn ride leaves her unprotected, as before.
TEST_F(PowerUpTimersTest, TheUnicornsEndClearsTheProtectionItGave) {
  Seconds(2.1);
  Take("Unicorn");
  EXPECT_TRUE(pickUps().shieldActive);
  Seconds(10.1);
  EXPECT_EQ(Model(), "princess");
  EXPECT_FALSE(pickUps().shieldActive);
  EXPECT_FALSE(pickUps().shieldVisual->activeSelf());
}

}  // namespace
}  // namespace game
