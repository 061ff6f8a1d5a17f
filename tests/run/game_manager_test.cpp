/*
 * Drives the run manager through whole runs in a headless scene and checks what a player would see
 * at each stage. Each test starts from the menu that the fixture's SetUp leaves, calls the
 * handlers a button or obstacle would call, lets scene time pass with Seconds or Frames, then
 * reads panels, path, runner, bear, time scale and saved values. Calls that leave no trace in the
 * scene, such as ads, analytics and time scale changes, are read back from the recording sink.
 * Delays are tested by bracketing: one check just before the moment and one just after. Tests that
 * need a fresh launch call TearDown and SetUp themselves.
 */
#include "run/game_manager.h"

#include "platform/backend/headless/script.h"
#include "platform/backend/headless/script_driver.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs/memory_store.h"
#include "platform/sdk/local_ad_mediation.h"
#include "platform/sdk/services.h"
#include "progress/score_manager.h"
#include "run/player_save_me.h"
#include "runner/player_movement.h"
#include "support/game_scene_fixture.h"
#include "world/path_chunk.h"
#include "world/path_manager.h"

namespace game {
namespace {

using testing::GameSceneTest;

// Adds to the scene fixture the readers these tests share: visible panels, recorded calls and the
// make-up of the path. They report on the current runtime, so they still work after a test has
// swapped it with TearDown and SetUp.
class RunManagerTest : public GameSceneTest {
 protected:
  // Takes the state from the hierarchy, so a panel that is itself on but sits under a switched-off
  // parent is not listed. The names are sorted, which makes the result independent of the order of
  // objects in the scene.
  std::vector<std::string> ShownPanels() {
    std::vector<std::string> names;
    for (const auto& o : runtime_->scene()->objects()) {
      if (!o->panelName().empty() && o->activeInHierarchy()) names.push_back(o->panelName());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Compares the complete set, so an unexpected extra panel fails as surely as a missing one. The
  // list is taken by value because it is sorted here, and callers may name the panels in any
  // order.
  void ExpectPanels(std::vector<std::string> expected) {
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ShownPanels(), expected);
  }
  // Passes true to reach inactive objects too, since the game over test asks this while the runner
  // is hidden. One disabled collider is enough for false; with no colliders at all the answer
  // would be true.
  bool RunnerCollidersEnabled() {
    for (auto* c : gm().player->GetComponentsInChildren<engine::BoxCollider>(true)) {
      if (!c->enabled()) return false;
    }
    return true;
  }
  // The ad records since the last Mark, as "op" or "op placement".
  void Mark() { mark_ = sink_.records.size(); }
  std::vector<std::string> AdCalls() const { return sink_.AdCalls(mark_); }
  std::vector<std::string> AnalyticsNames() const {
    std::vector<std::string> names;
    for (const auto& r : sink_.OfKind("analytics")) names.push_back(r["name"].get<std::string>());
    return names;
  }
  // An index into the sink's records, not a copy of them. At zero the readers cover the whole log,
  // and a test that clears the records must Mark again before it uses AdCalls.
  std::size_t mark_ = 0;
  // A chunk and the coin group and power-up it carries.
  static std::string Described(const engine::GameObject& chunk) {
    const auto* items = chunk.GetComponent<Path_Chunk>();
    // An empty reference becomes "-", so a chunk with neither item reads "PathChunk_0 - -" and two
    // chunks can be compared as plain strings.
    const auto name = [](const engine::ObjectRef& item) {
      return item.get() ? item.get()->name() : std::string("-");
    };
    return chunk.name() + " " + name(items->gm) + " " + name(items->hu);
  }
  // The stretch of path a revive laid that is not one of the pool's chunks.
  const engine::GameObject* Runway() {
    // Looks for a child of the path that activePaths does not list. Destroyed children are passed
    // over, because an object may still hang under its parent after it has been marked for
    // destruction.
    for (const engine::Transform* child : path().gameObject().transform().children()) {
      const engine::GameObject& chunk = child->gameObject();
      if (!chunk.isDestroyed() && std::find(path().activePaths.begin(), path().activePaths.end(),
                                            &chunk) == path().activePaths.end())
        return &chunk;
    }
    return nullptr;
  }
  // Runs from the menu to the moving path (countdown over, HUD and bear up).
  void RunUntilPlaying() {
    // The path starts at about 4.0 seconds and the HUD and bear follow at about 4.5, so 4.6 is
    // just past both.
    StartRun();
    Seconds(4.6);
  }
};

TEST_F(RunManagerTest, FirstFrameEntersTheMenu) {
  ExpectPanels({"_MainMenu"});
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_TRUE(runtime_->prefs().HasKey("RATEUS"));
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(runtime_->prefs().GetInt("RATEUS", -1), 0);
  EXPECT_TRUE(runtime_->app().screenNeverSleeps());
  EXPECT_FALSE(gm().isPlayerDead);
  EXPECT_TRUE(path().activePaths.empty());
  const glm::vec3 runner = gm().player->transform().position();
  const glm::vec3 bear = gm().bear->transform().position();
  EXPECT_EQ(runner, gm()._CheckPoint->position());
  // The bear waits four units behind the runner, on the side the path moves towards.
  EXPECT_FLOAT_EQ(bear.z, runner.z - 4.0f);
}

TEST_F(RunManagerTest, StoredRateUsValueIsLeftAlone) {
  // SetUp has already run the start-up that writes the key, so a new runtime is built by hand. The
  // value has to be stored before LoadScene and the first frame, or the start-up would find no key
  // and write its own 0.
  runtime_.reset();
  runtime_ = std::make_unique<engine::Runtime>(7);
  runtime_->prefs().SetInt("RATEUS", 5);
  runtime_->LoadScene(BuildGameScene());
  Frames(1);
  EXPECT_EQ(runtime_->prefs().GetInt("RATEUS", -1), 5);
}

TEST_F(RunManagerTest, PlayGameOffersDoubleCoinsWithTimeFrozen) {
  // Stopping time here also stops the delayed calls, which is why the hide below is still pending
  // after three seconds.
  gm().PlayGame();
  ExpectPanels({"_MainMenu", "_Loading", "popup2xLoading"});
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  // The native-ad hide waits for play time.
  Seconds(3.0);
  EXPECT_TRUE(gm().IsInvoking("HideNativeAd"));
}

TEST_F(RunManagerTest, DecliningWaitsFiveRealSecondsThenStartsTheCountdown) {
  // Both handlers must lead to the same start, so the body runs once for each through a member
  // pointer, in a fresh scene each time.
  for (auto decline : {&_GameManager::NoButtononLoadingFinal, &_GameManager::onNoButtonClicked}) {
    TearDown();
    SetUp();
    gm().PlayGame();
    (gm().*decline)();
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    ExpectPanels({"_MainMenu", "_Loading"});
    Seconds(2.0);
    EXPECT_TRUE(path().activePaths.empty());
    // 2.0 + 2.9 = 4.9 seconds, when the panel must still be up; the next 0.2 brings it to 5.1,
    // when it must be gone.
    Seconds(2.9);
    EXPECT_TRUE(Shown(gm()._Loading));
    Seconds(0.2);
    EXPECT_FALSE(Shown(gm()._Loading));
    EXPECT_TRUE(Shown(gm().player));
    EXPECT_FALSE(gm().isPlayerDead);
    // Built under the loading panel: the countdown shows the whole path.
    ASSERT_EQ(path().activePaths.size(), path().chunks.size());
    // The two fields differ during a countdown: speed is what moves the path now, while
    // currentSpeed keeps the 2.0 that speed takes on when the countdown ends.
    EXPECT_FLOAT_EQ(path().speed, 0.0f);
    EXPECT_FLOAT_EQ(path().currentSpeed, 2.0f);
    EXPECT_TRUE(Shown(&Timer::time->timerText->gameObject()));
  }
}

TEST_F(RunManagerTest, RunFromTheLoadingPanelMovesAtFourSecondsAndShowsTheHudAtFourAndAHalf) {
  StartRun();
  // Brackets the start of movement between 3.9 and 4.1 seconds. The bear must still be hidden at
  // 4.1, as it comes half a second after the path moves.
  Seconds(3.9);
  EXPECT_FLOAT_EQ(path().speed, 0.0f);
  EXPECT_FALSE(Shown(gm()._HudMenu));
  Seconds(0.2);
  EXPECT_FLOAT_EQ(path().speed, 2.0f);
  EXPECT_FALSE(Shown(gm().bear));
  Seconds(0.5);
  EXPECT_TRUE(Shown(gm()._HudMenu));
  EXPECT_TRUE(Shown(gm().bear));
  const float z = path().activePaths[0]->transform().position().z;
  Seconds(1.0);
  // The path moves towards negative z while the runner stays put. Speed is not in units per
  // second: starting from 2.0, a chunk at z 50 would be below 31 one second later.
  EXPECT_LT(path().activePaths[0]->transform().position().z, z - 19.0f);
}

TEST_F(RunManagerTest, RunnerAnimationSpeedsUpOnceThePathIsFast) {
  RunUntilPlaying();
  gm().ColliderReset(true);  // the path's items and obstacles play no part here
  engine::Animator& animator = *PlayerMovement::instance->playerAnimations;
  // The first loop below runs until the path passes 2.5. The second stops at 3.0 at the latest, so
  // while the path keeps speeding up a missing animation step ends in a failed check and not in an
  // endless loop.
  EXPECT_FLOAT_EQ(animator.speed(), 1.0f);
  while (path().speed <= 2.5f) Frames(1);
  // The step after the speed passes 2.5 is taken at the next recycle.
  while (animator.speed() == 1.0f && path().speed < 3.0f) Frames(1);
  EXPECT_FLOAT_EQ(animator.speed(), 1.1f);
  gm().GameOver();
  gm().RestartCallBackAfterLoading();
  EXPECT_FLOAT_EQ(animator.speed(), 1.1f);  // nothing sets it back
}

TEST_F(RunManagerTest, PauseThenResumeGameCountsDownBackToThePausedSpeed) {
  RunUntilPlaying();
  // Set by hand to a value other than the starting 2.0, so that the last check can tell the paused
  // speed from a fresh run's speed.
  path().speed = 2.8f;
  gm().PauseGame();
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(path().speed, 0.0f);
  // These seconds pass while the game is paused and must not shorten the countdown, which is
  // measured from ResumeGame.
  Seconds(2.0);
  gm().ResumeGame();
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(Shown(gm().bear));
  // The bear and the path come back together here, both between 3.9 and 4.1 seconds, unlike at the
  // start of a run, where the bear is later.
  Seconds(3.9);
  EXPECT_FLOAT_EQ(path().speed, 0.0f);
  Seconds(0.2);
  EXPECT_FLOAT_EQ(path().speed, 2.8f);
  EXPECT_TRUE(Shown(gm().bear));
}

TEST_F(RunManagerTest, ResumeLetsTimeRunButLeavesThePathStopped) {
  RunUntilPlaying();
  gm().PauseGame();
  gm().Resume();
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  // Longer than the four-second countdown, so a speed of zero shows that Resume started none, and
  // not that one is still going.
  Seconds(5.0);
  EXPECT_FLOAT_EQ(path().speed, 0.0f);
  EXPECT_TRUE(Shown(gm().bear));
}

TEST_F(RunManagerTest, GameOverFreezesTimeEmptiesThePathAndShowsTheGameOverPanel) {
  RunUntilPlaying();
  gm().GameOver();
  EXPECT_TRUE(gm().isPlayerDead);
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(path().speed, 0.0f);
  // The list of active chunks is empty at once, but the chunk objects are checked as gone only
  // after the frame below has run.
  EXPECT_TRUE(path().activePaths.empty());
  EXPECT_FALSE(Shown(gm().player));
  EXPECT_EQ(gm().player->transform().position(), gm()._CheckPoint->position());
  EXPECT_FALSE(RunnerCollidersEnabled());
  Frames(1);
  ExpectPanels({"_MainMenu", "_GameOver"});
  EXPECT_TRUE(path().gameObject().transform().children().empty());
}

// A revive goes on down the path she was on (its draws depend on its seed alone): the chunks
// ahead keep their items and come back a stretch of clean ground away from her; the chunk she
// fell in and those behind it have passed. The ground goes once she has run over it.
TEST_F(RunManagerTest, ReviveKeepsThePathAheadBeyondCleanGroundAndResumesAtRunSpeed) {
  RunUntilPlaying();
  Seconds(3.0);
  // The runner is put back at the checkpoint by a revive, so its z is the fixed point that all
  // distances below are measured from.
  const float her = gm()._CheckPoint->position().z;
  // A chunk's position is its far end, so position minus chunkSize is its near edge. A chunk
  // counts as ahead only when that near edge lies beyond her, which leaves out the one she is
  // standing on.
  std::vector<std::string> ahead;
  for (const engine::GameObject* chunk : ShownRow())
    if (chunk->transform().position().z - PathManager::chunkSize > her)
      ahead.push_back(Described(*chunk));
  // Without this, an empty list would let the comparison loop further down pass without comparing
  // anything.
  ASSERT_FALSE(ahead.empty());
  PlayerSaveMe::instance->ShowSaveMePanel();  // as an obstacle does
  Frames(1);
  gm().RevivePlayer();
  EXPECT_FALSE(gm().isPlayerDead);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_TRUE(Shown(gm().player));
  EXPECT_TRUE(RunnerCollidersEnabled());
  EXPECT_EQ(gm().player->transform().position(), gm()._CheckPoint->position());
  EXPECT_FALSE(Shown(gm().bear));
  EXPECT_FLOAT_EQ(gm().bear->transform().position().z, gm()._CheckPoint->position().z - 4.0f);
  // Whole before the countdown's first frame is drawn.
  ASSERT_EQ(path().activePaths.size(), path().chunks.size());
  EXPECT_EQ(ShownChunks(), 4);
  const std::vector<const engine::GameObject*> row = ShownRow();
  ASSERT_GE(row.size(), ahead.size());
  // The kept chunks must come first in the row and in their old order. The row may be longer,
  // because new chunks fill it up behind them.
  for (std::size_t i = 0; i < ahead.size(); ++i) EXPECT_EQ(Described(*row[i]), ahead[i]);
  // With her at z 0, the first kept chunk begins at 57. The clean ground's far end is expected at
  // 57 as well, so the two meet without a gap or an overlap.
  EXPECT_NEAR(row.front()->transform().position().z - PathManager::chunkSize, her + 57.0f, 1e-3);
  const engine::GameObject* ground = Runway();
  ASSERT_NE(ground, nullptr);
  const float farEnd = ground->transform().position().z;
  EXPECT_NEAR(farEnd, her + 57.0f, 1e-3);
  // The ground must also begin more than 10 units behind the checkpoint, so that there is path
  // under her and for the bear 4 units back.
  EXPECT_LT(farEnd - PathManager::chunkSize, gm()._CheckPoint->position().z - 10.0f);
  Frames(1);
  EXPECT_EQ(Described(*ground), "PathChunk_0 - -");
  EXPECT_FLOAT_EQ(path().speed, 0.0f);
  EXPECT_FLOAT_EQ(path().currentSpeed, 2.0f);
  ExpectPanels({"_MainMenu", "_HudMenu", "timerText"});
  Seconds(4.1);
  EXPECT_FLOAT_EQ(path().speed, 2.0f);
  EXPECT_TRUE(Shown(gm().bear));
  KeepHerRunning();
  Seconds(8.0);
  EXPECT_EQ(Runway(), nullptr);
  // With the clean ground gone, the path's children are the pool's chunks and nothing else, so a
  // revive leaves no object behind.
  EXPECT_EQ(path().gameObject().transform().children().size(), path().activePaths.size());
  EXPECT_EQ(ShownChunks(), 4);
}

TEST_F(RunManagerTest, RestartReturnsToTheOfferWithTimeStillFrozen) {
  RunUntilPlaying();
  gm().GameOver();
  // The counter is static, so the test compares it with its earlier value and does not expect a
  // fixed number.
  const int before = _GameManager::count;
  gm().Restart();
  EXPECT_EQ(_GameManager::count, before + 1);
  EXPECT_FLOAT_EQ(timeScale(), 0.0f);
  EXPECT_TRUE(Shown(gm().popup2xLoading));
  EXPECT_TRUE(Shown(gm()._Loading));
  gm().onNoButtonClicked();
  EXPECT_FALSE(Shown(gm()._GameOver));
  // Declining starts the same five-second loading wait as a first run; 5.1 is just past it.
  Seconds(5.1);
  EXPECT_FALSE(gm().isPlayerDead);
  EXPECT_EQ(path().activePaths.size(), path().chunks.size());
}

TEST_F(RunManagerTest, DirectRestartSkipsTheOfferAndCountsDownToRunSpeed) {
  RunUntilPlaying();
  gm().GameOver();
  Frames(1);
  // Skips the offer and the five-second loading wait, so the path moves about 4 seconds after this
  // call and not about 9. It also has to restore the time scale that GameOver set to zero.
  gm().RestartCallBackAfterLoading();
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(gm().isPlayerDead);
  EXPECT_TRUE(Shown(gm()._HudMenu));
  EXPECT_FALSE(Shown(gm()._GameOver));
  EXPECT_FALSE(Shown(gm().bear));
  ASSERT_EQ(path().activePaths.size(), path().chunks.size());
  EXPECT_EQ(ShownChunks(), 4);
  Seconds(4.1);
  EXPECT_FLOAT_EQ(path().speed, 2.0f);
  EXPECT_TRUE(Shown(gm().bear));
}

TEST_F(RunManagerTest, ReturnToMenuKeepsLoadingUpForThreeAndAHalfPlusOneSecond) {
  RunUntilPlaying();
  gm().GameOver();
  gm().ReturnToMainMenu();
  Frames(1);
  EXPECT_FLOAT_EQ(timeScale(), 1.0f);
  EXPECT_TRUE(path().activePaths.empty());
  EXPECT_FALSE(Shown(gm().player));
  EXPECT_FALSE(Shown(gm().bear));
  EXPECT_FALSE(gm().isPlayerDead);
  ExpectPanels({"_MainMenu", "_Loading"});
  // The panel stays for 3.5 + 1 = 4.5 seconds. It is checked at 4.4 and again at 4.6, each a frame
  // late because of the Frames call above.
  Seconds(4.4);
  EXPECT_TRUE(Shown(gm()._Loading));
  Seconds(0.2);
  ExpectPanels({"_MainMenu"});
}

TEST_F(RunManagerTest, BackKeyAsksToQuitOnlyFromTheMenu) {
  enum class State { kMenu, kRunning, kPaused, kGameOver };
  const std::pair<State, bool> cases[] = {{State::kMenu, true},
                                          {State::kRunning, false},
                                          {State::kPaused, false},
                                          {State::kGameOver, false}};
  for (const auto& [state, asks] : cases) {
    SCOPED_TRACE(static_cast<int>(state));
    TearDown();
    SetUp();
    if (state != State::kMenu) {
      RunUntilPlaying();
      gm()._MainMenu->SetActive(false);  // the play button's own binding hides the menu
    }
    if (state == State::kPaused) gm().PauseGame();
    if (state == State::kGameOver) gm().GameOver();
    runtime_->time().SetTimeScale(1.0f);  // let any delayed call come due
    PressBackKey();
    // The menu stops taking input on the key press itself, while the exit panel follows about a
    // second later. Both are checked, so neither can react outside the menu.
    EXPECT_EQ(!gm().mainMenuCanvas->interactable, asks);
    Seconds(1.1);
    EXPECT_EQ(gm()._ExitPanel->activeSelf(), asks);
  }
}

TEST_F(RunManagerTest, EveryBackKeyPressInTheMenuSchedulesOneMoreExitPrompt) {
  PressBackKey();
  PressBackKey();
  int pending = 0;
  // Count by watching the exit panel open, closing it each time.
  for (int frame = 0; frame < 90; ++frame) {
    Frames(1);
    // Closing the panel after each opening makes every opening count once; left open, it would be
    // counted again in each later frame.
    if (gm()._ExitPanel->activeSelf()) {
      ++pending;
      gm()._ExitPanel->SetActive(false);
    }
  }
  EXPECT_EQ(pending, 2);
  // Answering no gives the menu back the input that the key presses took away.
  gm().GameNotExit();
  EXPECT_TRUE(gm().mainMenuCanvas->interactable);
}

TEST_F(RunManagerTest, SecondRunManagerDestroysItself) {
  _GameManager* first = &gm();
  engine::ObjectTemplate second;
  second.name = "SecondManager";
  // Gives the second manager the first one's runner, bear and checkpoint, so it has valid
  // references for as long as it exists.
  second.build = [first](engine::GameObject& o) {
    auto& other = o.AddComponent<_GameManager>();
    other.player = first->player;
    other.bear = first->bear;
    other._CheckPoint = first->_CheckPoint;
  };
  // The reference turns false once the object is destroyed. Instance must name the first manager
  // right after the second is created and again after the second has gone, so neither step may
  // overwrite or clear it.
  engine::ObjectRef made = &runtime_->scene()->Instantiate(second);
  EXPECT_EQ(_GameManager::Instance, first);
  Frames(1);
  EXPECT_FALSE(made);
  EXPECT_EQ(_GameManager::Instance, first);
}

// Walks through pause, resume, game over, revive, restart and the return to the menu, then checks
// the recorded values and not just the final one. The count at the end keeps the loop from passing
// on an empty log.
TEST_F(RunManagerTest, TimeScaleIsOnlyEverZeroOrOne) {
  RunUntilPlaying();
  gm().PauseGame();
  gm().ResumeGame();
  Seconds(4.5);
  gm().GameOver();
  gm().RevivePlayer();
  Seconds(4.5);
  gm().GameOver();
  gm().Restart();
  gm().NoButtononLoadingFinal();
  Seconds(6.0);
  gm().ReturnToMainMenu();
  for (const auto& r : sink_.OfKind("timeScale")) {
    const double v = r["value"].get<double>();
    EXPECT_TRUE(v == 0.0 || v == 1.0) << v;
  }
  EXPECT_GE(sink_.OfKind("timeScale").size(), 6u);
}

TEST_F(RunManagerTest, DoubleCoinsOfferPlaysAVideoWhenReadyElseAsksForOne) {
  using Strings = std::vector<std::string>;
  // The calls made when the loading screen goes on, shared by the taken and the declined offer.
  // Order matters, as the lists are compared element by element.
  const Strings loadingAds = {"hideNative", "hideBanner", "hideBanner", "showBanner LoadingScene1"};
  struct Case {
    bool ready;
    Strings calls;
    bool offerStays;
  };
  Strings taken = {"isRewardedAvailable onReward", "showRewarded Default"};
  taken.insert(taken.end(), loadingAds.begin(), loadingAds.end());
  const Case cases[] = {{true, taken, false},
                        {false, {"isRewardedAvailable onReward", "loadRewarded"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ready);
    TearDown();
    SetUp();
    runtime_->app().services().adStandIn()->SetReady(engine::LocalAdMediation::Kind::kRewarded,
                                                     c.ready);
    gm().PlayGame();
    Mark();
    gm().PlayRewardedVideo2X();
    EXPECT_EQ(AdCalls(), c.calls);
    EXPECT_EQ(_GameManager::is2XCoinsEnabled, c.ready);
    // With no video ready the offer stays up with time stopped, so the player can try again or
    // decline. With one ready the offer closes and time runs.
    EXPECT_EQ(Shown(gm().popup2xLoading), c.offerStays);
    EXPECT_FLOAT_EQ(timeScale(), c.offerStays ? 0.0f : 1.0f);
  }
  // Declining instead shows the loading interstitial.
  gm().PlayGame();
  Mark();
  gm().NoButtononLoadingFinal();
  Strings declined = loadingAds;
  declined.insert(declined.end(), {"loadInterstitial", "showInterstitial LoadingScene1"});
  EXPECT_EQ(AdCalls(), declined);
}

TEST_F(RunManagerTest, TakenDoubleCoinsOfferCreditsTheLastRunAgainAndDoublesTheNext) {
  engine::SettingsStore& prefs = runtime_->prefs();
  RunUntilPlaying();
  _ScoreManager::Instance->Coins_Update(40);
  gm().GameOver();
  EXPECT_EQ(prefs.GetInt("TotalCoins"), 40);
  gm().Restart();
  gm().PlayRewardedVideo2X();
  // The total was already 40 from the game over, and taking the offer adds 2 x 40, which gives
  // 120.
  EXPECT_EQ(prefs.GetInt("TotalCoins"), 120);  // the 40 again, doubled
  EXPECT_EQ(prefs.GetInt("GP"), 1);            // still one run
  // Two waits in a row: the loading panel, then the countdown up to the moving path.
  Seconds(5.1);
  Seconds(4.6);
  _ScoreManager::Instance->Coins_Update(10);
  gm().GameOver();
  // The 10 coins of this run count double: 120 + 2 x 10 = 140. The doubling covers one run, so the
  // flag must be off afterwards.
  EXPECT_EQ(prefs.GetInt("TotalCoins"), 140);
  EXPECT_FALSE(_GameManager::is2XCoinsEnabled);
}

TEST_F(RunManagerTest, ScriptedOfferAsksForAVideoUntilTheStandInHasOneReady) {
  const engine::ParsedScript script = engine::ParseScript(
      "press _GameManager.PlayGame\n"
      "ads rewarded off\n"
      "press _GameManager.PlayRewardedVideo2X\n"
      "snapshot\n"
      "ads rewarded on\n"
      "press _GameManager.PlayRewardedVideo2X\n"
      "wait 3.2\n",
      "offer.txt");
  // Stops here on a parse error, since a script that was not read would make the later checks fail
  // for a misleading reason.
  ASSERT_FALSE(script.error);
  Mark();
  engine::ScriptDriver driver(*runtime_, {});
  driver.Run(script.commands);
  const std::vector<std::string> calls = AdCalls();
  const std::vector<std::string> offer = {"isRewardedAvailable onReward", "loadRewarded",
                                          "isRewardedAvailable onReward", "showRewarded Default"};
  const auto first = std::find(calls.begin(), calls.end(), offer[0]);
  // std::equal reads four entries from first without knowing where calls ends, so there must be at
  // least four left.
  ASSERT_GE(std::distance(first, calls.end()), 4) << ::testing::PrintToString(calls);
  EXPECT_TRUE(std::equal(offer.begin(), offer.end(), first)) << ::testing::PrintToString(calls);
  // Taken between the two presses, so it shows that the offer is still up after the press that
  // found no video.
  const engine::Json snapshot = sink_.OfKind("snapshot").back();
  EXPECT_NE(std::find(snapshot["panels"].begin(), snapshot["panels"].end(), "popup2xLoading"),
            snapshot["panels"].end());
  EXPECT_TRUE(_GameManager::is2XCoinsEnabled);
  bool completed = false;
  for (const auto& r : sink_.OfKind("log"))
    completed |= r["text"] == "OTAdsManager: onRewardedVideoCompleted";
  EXPECT_TRUE(completed);
}

// The first frame of the countdown shows the whole path: it was built under the loading panel.
TEST_F(RunManagerTest, ThePathIsWholeWhenTheLoadingPanelLifts) {
  // The second pass carries on in the same scene, because it is about a path rebuilt after an
  // earlier run has ended.
  for (const bool afterGameOver : {false, true}) {
    SCOPED_TRACE(afterGameOver ? "after a game over" : "first run");
    if (afterGameOver) {
      Seconds(6.0);
      gm().GameOver();
      gm().Restart();
    } else {
      gm().PlayGame();
    }
    gm().NoButtononLoadingFinal();
    Seconds(1.0);
    EXPECT_TRUE(Shown(gm()._Loading));
    // The limit of 600 frames ends the wait if the panel never closes, and the assertion after the
    // loop then reports it.
    int frames = 0;
    while (Shown(gm()._Loading) && frames++ < 600) Frames(1);
    ASSERT_FALSE(Shown(gm()._Loading));
    EXPECT_EQ(path().activePaths.size(), path().chunks.size());
    // Kept for comparison: the same number must be visible once the path moves, so no chunks may
    // pop in during the countdown.
    const int shown = ShownChunks();
    EXPECT_FLOAT_EQ(path().speed, 0.0f);  // the countdown holds it
    Seconds(4.5);
    EXPECT_FLOAT_EQ(path().speed, 2.0f);
    EXPECT_EQ(path().activePaths.size(), path().chunks.size());  // built once
    EXPECT_EQ(ShownChunks(), shown);
  }
}

// A run that ends just after its countdown, before the bear's show fell due: the show is the
// ended run's, and the next loading panel has neither the bear nor the HUD over it.
TEST_F(RunManagerTest, ARunsPendingBearShowEndsWithTheRun) {
  for (const bool toMenu : {false, true}) {
    SCOPED_TRACE(toMenu ? "back to the menu" : "restart");
    if (toMenu) {  // a fresh launch
      TearDown();
      SetUp();
    }
    StartRun();
    // Falls between the path's start at 4.0 and the bear's at 4.5, so the show is still pending
    // with about 0.3 seconds to go when the run ends.
    Seconds(4.2);
    ASSERT_FALSE(Shown(gm().bear));
    gm().GameOver();
    if (toMenu) {
      gm().ReturnToMainMenu();
      Seconds(2.0);
    } else {
      gm().Restart();
      gm().NoButtononLoadingFinal();
      // Longer than the 0.3 seconds left on the old show but shorter than the five-second loading
      // wait, so a surviving call would put the bear over this panel.
      Seconds(4.0);
      ASSERT_TRUE(Shown(gm()._Loading));
    }
    EXPECT_FALSE(Shown(gm().bear));
    EXPECT_FALSE(Shown(gm()._HudMenu));
    Seconds(6.0);
    // A bear shown without an active runner would write this message, so the log also covers the
    // moments between the checks above.
    EXPECT_EQ(sink_.Count("log", "text", "Enemy: no object tagged \"Player\" to chase"), 0);
  }
}

// From the first "3" on she stands, and neither a metre nor a point is counted until "Go!!"
// has gone, whether the countdown opens a run, follows a revive or a pause.
TEST_F(RunManagerTest, TheCountdownCountsNothingAndSheStandsThroughIt) {
  struct Case {
    const char* name;
    void (*start)(_GameManager&);
  };
  // Each entry leaves the game at the first moment of a countdown. The lambdas capture nothing,
  // which lets them convert to the plain function pointer in Case.
  const Case cases[] = {
      {"a revive",
       [](_GameManager& g) {
         g.player->SetActive(false);  // as an obstacle leaves her
         PlayerSaveMe::instance->ShowSaveMePanel();
         g.RevivePlayer();
       }},
      {"a resume",
       [](_GameManager& g) {
         g.PauseGame();
         g.ResumeGame();
       }},
      {"a direct restart",
       [](_GameManager& g) {
         g.GameOver();
         g.RestartCallBackAfterLoading();
       }},
  };
  RunUntilPlaying();
  gm().ColliderReset(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seconds(2.0);
    c.start(gm());
    // Repeated after each start, because a revive switches the runner's colliders on again and an
    // obstacle could then end the run during the test.
    gm().ColliderReset(true);
    const _ScoreManager& score = *_ScoreManager::Instance;
    // Both values are read right after the countdown begins, so the checks measure growth and do
    // not depend on whether the start reset them.
    const int distance = score._DistanceCovered;
    const int points = score._Score;
    Frames(1);
    EXPECT_EQ(PlayerMovement::instance->playerAnimations->currentState(), "Run");
    Seconds(3.9);
    EXPECT_EQ(Timer::time->timerText->text, "Go!!");
    EXPECT_EQ(score._DistanceCovered, distance);
    EXPECT_EQ(score._Score, points);
    // By now about 5.4 seconds have passed, well over a second of them with the path moving. The
    // rise of at least 8 shows that counting was held back and not switched off.
    Seconds(1.5);
    EXPECT_GE(score._DistanceCovered, distance + 8);
  }
}

TEST_F(RunManagerTest, RestartEventsCountFromOneInEachLaunch) {
  RunUntilPlaying();
  gm().PauseGame();
  gm().GameOver();
  gm().Restart();
  gm().Restart();
  // The game over logs the best-score bracket between them.
  EXPECT_EQ(AnalyticsNames(),
            (std::vector<std::string>{"Paused", "Above_Meter_300", "Restart_1", "Restart_2"}));
  TearDown();  // the game is closed and started again
  // Drops the first launch's events, so the list below holds the second launch's alone and shows
  // the numbering starting again at 1.
  sink_.records.clear();
  SetUp();
  gm().Restart();
  EXPECT_EQ(AnalyticsNames(), std::vector<std::string>{"Restart_1"});
}

}  // namespace
}  // namespace game
