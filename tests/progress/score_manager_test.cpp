// Scoring: the 0.15-s metre, the score formula, the popups, the milestones and the run-end fold.
#include "progress/score_manager.h"

#include <optional>

#include "progress/data_manager.h"
#include "progress/milestones.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

using testing::GameSceneTest;

class ScoreManagerTest : public GameSceneTest {
 protected:
  _ScoreManager& score() { return *_ScoreManager::Instance; }
  DataManager& data() { return *DataManager::data; }
  engine::GameObject& bestScorePopUp() { return score().BestScoreText->gameObject(); }
  glm::vec3 popUpAt() { return score().DistancePopUp->transform().position(); }

  // A new launch whose store already holds TotalCoins.
  void LaunchWithBalance(int coins) {
    runtime_.reset();
    runtime_ = std::make_unique<engine::Runtime>(7);
    runtime_->trace().SetSink(&sink_);
    runtime_->prefs().SetInt("TotalCoins", coins);
    runtime_->LoadScene(BuildGameScene());
    Frames(1);
  }
  // A run that only the test ends.
  void StartLongRun() {
    StartRun();
    KeepHerRunning();
  }
  // From a game over straight into the countdown of the next run.
  void NextRun() {
    gm().GameOver();
    gm().RestartCallBackAfterLoading();
    KeepHerRunning();
  }
  // Plays until the score passes the stored best (at most a minute).
  void RunUntilTheBestIsBeaten() {
    for (int i = 0; i < 3600 && score()._Score <= data().BestScore(); ++i) Frames(1);
    ASSERT_GT(score()._Score, data().BestScore());
  }
  int PopUpShows(std::size_t from = 0) {
    int shows = 0;
    for (std::size_t i = from; i < sink_.records.size(); ++i) {
      const engine::Json& r = sink_.records[i];
      shows += r["kind"] == "panel" && r["name"] == "BestScoreText" && r["shown"] == true;
    }
    return shows;
  }
};

TEST_F(ScoreManagerTest, MenuTicksCountNothing) {
  Seconds(3.0);
  EXPECT_EQ(score()._DistanceCovered, 0);
  EXPECT_EQ(score()._Score, 0);
}

// Counted from the end of each run's countdown, which counts nothing.
TEST_F(ScoreManagerTest, EveryRunCountsOneMetrePerFifteenHundredthsOfASecond) {
  StartLongRun();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Seconds(4.0);
    EXPECT_EQ(score()._DistanceCovered, 0);
    Seconds(15.0);
    EXPECT_NEAR(score()._DistanceCovered, 100, 1);
    NextRun();
    Frames(1);
    EXPECT_EQ(score()._DistanceCovered, 0);
  }
}

TEST_F(ScoreManagerTest, ScoreIsFourPointsAMetreAndTwoHundredACoin) {
  StartRun();
  Seconds(7.0);
  score().Coins_Update(3);
  EXPECT_EQ(score().CoinsTextHud->text, "3");
  const int distance = score()._DistanceCovered;
  score().Score_Update();
  EXPECT_EQ(score()._DistanceCovered, distance + 1);
  EXPECT_EQ(score()._Score, 4 * (distance + 1) + 200 * 3);
  EXPECT_EQ(score().ScoreTextHud->text, std::to_string(score()._Score));
  EXPECT_EQ(score().DistanceTextHud->text, std::to_string(distance + 1) + " m");
  EXPECT_EQ(score()._MaxScore, score()._Score);  // the stored best was 0
}

TEST_F(ScoreManagerTest, DistancePopUpSlidesInAtEveryFiveHundredMetres) {
  StartLongRun();
  Seconds(4.6);  // the HUD that holds it is up
  const glm::vec3 in = score()._InPanel->position();
  const glm::vec3 out = score()._OutPanel->position();
  const std::pair<int, bool> cases[] = {{500, true}, {1000, true}, {1235, false}, {1500, true}};
  for (const auto& [distance, pops] : cases) {
    SCOPED_TRACE(distance);
    score()._DistanceCovered = distance - 1;
    score().Score_Update();
    Seconds(0.55);
    EXPECT_EQ(popUpAt(), pops ? in : out);
    if (pops) {
      EXPECT_EQ(score().DistancePopUp->text, std::to_string(distance) + " m");
    }
    Seconds(1.5);
    EXPECT_EQ(popUpAt(), out);
  }
}

TEST(Milestones, DistanceIsReportedOnlyAtItsFiveMarks) {
  const std::pair<int, std::optional<int>> cases[] = {
      {499, {}},    {500, 500},   {501, {}},    {1000, 1000}, {1500, {}},
      {2000, 2000}, {3000, 3000}, {4000, 4000}, {4500, {}},   {5000, {}}};
  for (const auto& [distance, reports] : cases) EXPECT_EQ(DistanceMilestone(distance), reports);
}

TEST(Milestones, CoinsReportTheirWindowOnEveryUpdateInsideIt) {
  const std::pair<int, std::optional<int>> cases[] = {
      {97, {}},     {99, {}},   {100, 100}, {150, 100},   {199, 100},
      {200, {}},    {500, 500}, {599, 500}, {1000, 1000}, {1500, 1500},
      {2099, 2000}, {2100, {}}, {2499, {}}, {2500, 2500}, {9999, 2500}};
  for (const auto& [coins, reports] : cases) EXPECT_EQ(CoinsMilestone(coins), reports) << coins;
}

TEST(Milestones, PointsReportAWindowJustAboveEachMark) {
  const std::pair<int, std::optional<int>> cases[] = {
      {25000, {}},      {25001, 25000}, {25554, 25000},   {25555, {}},
      {50001, 50000},   {55555, {}},    {100001, 100000}, {111110, 100000},
      {200001, 200000}, {222222, {}},   {400000, {}},     {400001, 400000}};
  for (const auto& [points, reports] : cases) EXPECT_EQ(PointsMilestone(points), reports) << points;
}

TEST(Milestones, AJumpOverAWindowSkipsIt) {
  // 100 coins at once add 20000 points: from 24800 the next score is 44800.
  EXPECT_EQ(PointsMilestone(24800), std::nullopt);
  EXPECT_EQ(PointsMilestone(24800 + 100 * 200), std::nullopt);
  // 50 coins and a 100-coin reward land inside the 100 window.
  EXPECT_EQ(CoinsMilestone(50 + 100), 100);
}

TEST_F(ScoreManagerTest, BestScorePopUpNeverInTheFirstRunThenOncePerRun) {
  StartLongRun();
  Seconds(6.0);
  EXPECT_GT(score()._MaxScore, 0);
  EXPECT_EQ(PopUpShows(), 0);
  NextRun();
  const int firstBest = data().BestScore();
  EXPECT_EQ(firstBest, score()._MaxScore);
  std::size_t mark = sink_.records.size();
  Seconds(12.0);
  EXPECT_GT(score()._Score, firstBest);
  EXPECT_EQ(PopUpShows(mark), 1);
  EXPECT_FALSE(bestScorePopUp().activeSelf());
  EXPECT_FALSE(score().showMaxScorePopUp);
  // A run that ends while its popup shows: the next run still gets its one popup.
  NextRun();
  RunUntilTheBestIsBeaten();
  EXPECT_TRUE(bestScorePopUp().activeSelf());
  // It says what it is, with the score that beat the best; the score goes on rising under it.
  EXPECT_EQ(score().BestScoreText->text, "New best score: " + std::to_string(score()._Score));
  Seconds(0.5);
  EXPECT_EQ(score().BestScoreText->text, "New best score: " + std::to_string(score()._Score));
  NextRun();
  mark = sink_.records.size();
  RunUntilTheBestIsBeaten();
  Frames(1);
  EXPECT_EQ(PopUpShows(mark), 1);
}

TEST_F(ScoreManagerTest, RunEndFoldsTheRunIntoTheBalanceLeftByAPurchase) {
  LaunchWithBalance(800);
  EXPECT_EQ(score()._TotalCoins, 800);
  EXPECT_EQ(score().total_Coins_Text_MainMenu->text, "800");
  // The upgrade store spends 500 and reports the new balance.
  data().TotalCoins(300);
  score().TotalCoinsUpdate(300);
  StartRun();
  for (int i = 0; i < 40; ++i) score().Coins_Update(1);
  Seconds(5.0);  // the countdown, then a second of play
  const int distance = score()._DistanceCovered;
  ASSERT_GT(distance, 0);
  gm().GameOver();
  engine::SettingsStore& prefs = runtime_->prefs();
  EXPECT_EQ(prefs.GetInt("TotalCoins"), 340);
  EXPECT_EQ(score().total_Coins_Text_MainMenu->text, "340");
  EXPECT_EQ(prefs.GetInt("LTC"), 40);
  EXPECT_EQ(prefs.GetInt("HCs"), 40);
  EXPECT_EQ(prefs.GetInt("GP"), 1);
  EXPECT_EQ(prefs.GetInt("FTP"), 1);
  EXPECT_EQ(prefs.GetInt("TotalDistance"), distance);
  EXPECT_EQ(prefs.GetInt("BD"), distance);
  EXPECT_EQ(prefs.GetInt("BestDistance"), 4 * distance + 200 * 40);
  EXPECT_EQ(score().Coins_Text_GO->text, "40");
  EXPECT_EQ(score().Distancetext_GO->text, std::to_string(distance) + " m");
  EXPECT_EQ(score().Total_GamesPlayed->text, "1");
  EXPECT_EQ(score().TotalDistanceCovered->text, std::to_string(distance) + " m");
  EXPECT_EQ(score().BestDistanceText->text, std::to_string(distance) + " m");
}

// The double-coins reward books the end of the same run again: its coins count, the run
// itself (a game, its metres) only once; the next run is a game of its own.
TEST_F(ScoreManagerTest, GameOverStopsTheTickAndASecondFoldCreditsCoinsButNotAnotherGame) {
  StartRun();
  score().Coins_Update(10);
  Seconds(2.0);
  gm().GameOver();
  const int distance = score()._DistanceCovered;
  runtime_->time().SetTimeScale(1.0f);
  Seconds(1.0);
  EXPECT_EQ(score()._DistanceCovered, distance);
  score().UpdateScore_GameOver();
  engine::SettingsStore& prefs = runtime_->prefs();
  EXPECT_EQ(prefs.GetInt("TotalCoins"), 20);
  EXPECT_EQ(prefs.GetInt("LTC"), 20);
  EXPECT_EQ(prefs.GetInt("GP"), 1);
  EXPECT_EQ(prefs.GetInt("TotalDistance"), distance);
  EXPECT_EQ(score().Total_GamesPlayed->text, "1");
  StartRun();
  Seconds(1.0);
  const int second = score()._DistanceCovered;
  gm().GameOver();
  EXPECT_EQ(prefs.GetInt("GP"), 2);
  EXPECT_EQ(prefs.GetInt("TotalDistance"), distance + second);
}

TEST_F(ScoreManagerTest, RedDiamondIsAddedToTheStoreNotToTheCopy) {
  score().UpdateRedDiamonds();
  score().UpdateRedDiamonds();
  EXPECT_EQ(data().RedDiamonds(), 2);
  EXPECT_EQ(score().RedDiamonds, 0);
}

TEST_F(ScoreManagerTest, GameOverLogsTheBracketOfTheBestScore) {
  const std::pair<int, const char*> cases[] = {
      {299, "Above_Meter_300"}, {300, "Above_Meter_500"}, {28000, "Above_30000_Meter"}};
  for (const auto& [best, name] : cases) {
    sink_.records.clear();
    score()._MaxScore = best;
    score().showEvents();
    ASSERT_EQ(sink_.OfKind("analytics").size(), 1u);
    EXPECT_EQ(sink_.OfKind("analytics")[0]["name"], name);
  }
}

}  // namespace
}  // namespace game
