// The save-me offer: deaths, revives for a video, declining, diamond revives and free coins.
#include "run/player_save_me.h"

#include "platform/sdk/local_ad_mediation.h"
#include "platform/sdk/services.h"
#include "progress/data_manager.h"
#include "progress/score_manager.h"
#include "run/timer.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

using testing::GameSceneTest;

// The helpers reach the game through its static instances, so a test calls the same public methods
// the buttons would and then checks panels, time scale, counters and recorded ad calls.
class PlayerSaveMeTest : public GameSceneTest {
 protected:
  PlayerSaveMe& saveMe() { return *PlayerSaveMe::instance; }
  _ScoreManager& score() { return *_ScoreManager::Instance; }
  void SetRewardedReady(bool ready) {
    runtime_->app().services().adStandIn()->SetReady(engine::LocalAdMediation::Kind::kRewarded,
                                                     ready);
  }
  // Counts the records gathered since the start of the test, so the number adds up over several
  // revives; it is not a count since the last call.
  int AdCalls(const std::string& op) {
    int n = 0;
    for (const auto& r : sink_.OfKind("ad")) n += r["op"] == op;
    return n;
  }
  // The opening countdown gives the path its speed back after 4 s, so 4.6 s leaves the run moving
  // with some margin.
  void PlayUntilRunning() {
    StartRun();
    Seconds(4.6);
  }
  // What must hold while the offer waits for an answer: time is frozen and the panel replaces the
  // HUD, but the player does not count as dead yet, since declining is what sets isPlayerDead.
  void ExpectOfferOpen() {
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(Shown(saveMe()._SaveMePanel));
    EXPECT_FALSE(Shown(gm()._HudMenu));
    EXPECT_FALSE(Shown(saveMe().Buttons));
    EXPECT_TRUE(Shown(saveMe().RewardedVideoButton));
    EXPECT_EQ(saveMe().saveMeText->text, "Watch Rewarded Video and Revive?");
    EXPECT_FALSE(gm().isPlayerDead);
  }
};

TEST_F(PlayerSaveMeTest, TwoDeathsInOneRunEachNeedOneVideoAndKeepTheCounters) {
  PlayUntilRunning();
  for (int death = 1; death <= 2; ++death) {
    SCOPED_TRACE(death);
    Seconds(2.0);
    saveMe().ShowSaveMePanel();
    ExpectOfferOpen();
    // Taken after the offer has opened, so any growth in the next second would mean that the
    // freeze leaks.
    const int distance = score()._DistanceCovered;
    Seconds(1.0);
    EXPECT_EQ(score()._DistanceCovered, distance);  // frozen
    saveMe().PlayRewardedVideo();
    EXPECT_EQ(_GameManager::CURRMODE, _GameManager::CONTINIOUS);
    // The count runs over both deaths, so it equals death: 1 after the first video, 2 after the
    // second. A revive that showed no video, or two, would break it.
    EXPECT_EQ(AdCalls("showRewarded"), death);
    EXPECT_FALSE(Shown(saveMe()._SaveMePanel));
    // Time runs again as soon as the call returns, before the video has played out; the path gets
    // its speed back only after the wait below.
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(Shown(gm()._HudMenu));
    EXPECT_FALSE(gm().isPlayerDead);
    // The countdown takes 4 s; the other 0.2 s keeps the check clear of the exact frame on which
    // the speed returns.
    Seconds(engine::LocalAdMediation::kRewardedSeconds + 4.2);  // the video, then the countdown
    EXPECT_FLOAT_EQ(path().speed, 2.0f);
    EXPECT_GT(score()._DistanceCovered, distance);  // the run goes on from where it was
  }
  EXPECT_EQ(runtime_->prefs().GetInt("GP"), 0);  // no game over yet
}

// The game waits behind the video: the countdown it started shows from 3 once the video has
// closed, and the run's counters stand still meanwhile.
TEST_F(PlayerSaveMeTest, TheRevivalCountdownShowsFromThreeWhenTheVideoCloses) {
  PlayUntilRunning();
  Seconds(2.0);
  saveMe().ShowSaveMePanel();
  saveMe().PlayRewardedVideo();
  const engine::LocalAdMediation& ads = *runtime_->app().services().adStandIn();
  // Both references follow live objects, so each check below reads the state of that moment
  // without fetching it again.
  const engine::Text& countdown = *Timer::time->timerText;
  const int distance = score()._DistanceCovered;
  // Stops 0.1 s before the video ends; the 0.2 s step further down lands 0.1 s after it. The
  // countdown must read 3 on both sides, which shows that it did not run down behind the video.
  Seconds(engine::LocalAdMediation::kRewardedSeconds - 0.1);
  EXPECT_FALSE(ads.screen().rewarded.empty());
  EXPECT_EQ(countdown.text, "3");
  EXPECT_EQ(score()._DistanceCovered, distance);
  Seconds(0.2);
  EXPECT_TRUE(ads.screen().rewarded.empty());
  EXPECT_TRUE(Shown(&countdown.gameObject()));
  EXPECT_EQ(countdown.text, "3");
  // Now about 1.1 s into the countdown, hence "2"; the 3.2 s after that bring it to about 4.3 s,
  // past the 4 s at which the speed returns.
  Seconds(1.0);
  EXPECT_EQ(countdown.text, "2");
  Seconds(3.2);
  EXPECT_FLOAT_EQ(path().speed, 2.0f);
}

TEST_F(PlayerSaveMeTest, WithoutAVideoTheOfferStaysOpenAndOnlyAsksForOne) {
  PlayUntilRunning();
  // With no video ready, the request must turn into one load and no show, and the offer must stay
  // as it was, time still frozen. The second request, once a video is ready, closes the panel.
  SetRewardedReady(false);
  saveMe().ShowSaveMePanel();
  saveMe().PlayRewardedVideo();
  EXPECT_EQ(AdCalls("loadRewarded"), 1);
  EXPECT_EQ(AdCalls("showRewarded"), 0);
  ExpectOfferOpen();
  SetRewardedReady(true);
  saveMe().PlayRewardedVideo();
  EXPECT_FALSE(Shown(saveMe()._SaveMePanel));
}

TEST_F(PlayerSaveMeTest, DecliningEndsOnTheGameOverPanelWithTimeFrozen) {
  PlayUntilRunning();
  saveMe().ShowSaveMePanel();
  saveMe().NotRevive();
  // Declining does not thaw time: the freeze that the offer began carries over to the game over
  // panel.
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  EXPECT_TRUE(gm().isPlayerDead);
  EXPECT_TRUE(Shown(gm()._GameOver));
  EXPECT_FALSE(Shown(saveMe()._SaveMePanel));
  EXPECT_EQ(runtime_->prefs().GetInt("GP"), 1);
}

TEST_F(PlayerSaveMeTest, ReviveRequestedThroughTheRunManagerFlagIsServedNextFrame) {
  PlayUntilRunning();
  saveMe().ShowSaveMePanel();
  // The flag is a request that a later frame picks up and clears. Time is frozen by the offer at
  // this point, so whatever reads the flag has to work at a time scale of zero.
  gm().playerSaveCheck = true;
  Frames(1);
  EXPECT_FALSE(gm().playerSaveCheck);
  EXPECT_FALSE(Shown(saveMe()._SaveMePanel));
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(PlayerSaveMeTest, DiamondRevivePriceDoublesAndIsRefusedAboveTheBalance) {
  // From 10 diamonds the prices 1, 2 and 4 leave 9, 7 and 3; the fourth price, 8, is more than
  // what is left.
  DataManager::data->RedDiamonds(10);
  const std::pair<int, int> paid[] = {{1, 9}, {2, 7}, {4, 3}};  // price, diamonds left
  for (const auto& [price, left] : paid) {
    SCOPED_TRACE(price);
    // Read before paying, so each pass also checks that the previous payment doubled the price.
    EXPECT_EQ(saveMe().maxGemsToRevive, price);
    saveMe().ShowSaveMePanel();
    saveMe().RevivePlayer();
    EXPECT_EQ(DataManager::data->RedDiamonds(), left);
    // The score manager keeps its own diamond count, which must match the stored balance after
    // every payment.
    EXPECT_EQ(score().RedDiamonds, left);
    EXPECT_FALSE(Shown(saveMe()._SaveMePanel));
    EXPECT_TRUE(Shown(gm()._HudMenu));
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);  // the revive itself is the run manager's
  }
  // A refusal must change nothing: the balance stays at 3, the price stays at 8 instead of
  // doubling, and the panel stays open for another choice.
  saveMe().ShowSaveMePanel();
  saveMe().RevivePlayer();  // 8 of 3
  EXPECT_EQ(DataManager::data->RedDiamonds(), 3);
  EXPECT_EQ(saveMe().maxGemsToRevive, 8);
  EXPECT_TRUE(Shown(saveMe()._SaveMePanel));
}

TEST_F(PlayerSaveMeTest, FreeCoinsVideoAddsAHundredToTheRunsCoins) {
  PlayUntilRunning();
  score().Coins_Update(7);
  // Only opens the question; the video is asked for by YesBtn.
  saveMe().playDailyBonusVideo();
  EXPECT_TRUE(Shown(saveMe().rewardedVideoCinfirmationPanel));
  EXPECT_EQ(saveMe().panelLabelText->text, "Do You Want To Watch Rewarded Video?");
  EXPECT_FALSE(Shown(saveMe().okBtn));
  EXPECT_TRUE(Shown(saveMe().yesBtn));
  EXPECT_TRUE(Shown(saveMe().noBtn));
  saveMe().YesBtn();
  // The mode tells this reward apart from a revive, which leaves CONTINIOUS.
  EXPECT_EQ(_GameManager::CURRMODE, _GameManager::FREECOINS);
  // No frame runs between YesBtn and this check, so the coins are granted within the call: 7 + 100
  // = 107.
  EXPECT_EQ(score()._Coins, 107);
  EXPECT_EQ(score().CoinsTextHud->text, "107");
  EXPECT_FALSE(gm().isPlayerDead);
  // Ending the run must carry the bonus into the stored total along with the coins collected.
  gm().GameOver();
  EXPECT_EQ(runtime_->prefs().GetInt("TotalCoins"), 107);
}

}  // namespace
}  // namespace game
