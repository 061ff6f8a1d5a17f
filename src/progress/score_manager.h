#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"
#include "platform/ui/text.h"

namespace game {

// Counts the current run (distance by a 0.15-s clock, coins, score), shows it on the HUD,
// pops the distance up every 500 m and the best score when it is beaten, reports milestones,
// and at the end of a run folds it into the stored balance, best values and statistics.
class _ScoreManager : public engine::Behaviour {
 public:
  static _ScoreManager* Instance;

  int _DistanceCovered = 0;  // metres of the current run
  int _Coins = 0;            // coins of the current run
  int _Score = 0;
  int _MaxScore = 0;    // best score in points, raised during runs
  int _TotalCoins = 0;  // the coin balance, always equal to the stored one after a change
  int _Multiplier = 2;
  int RedDiamonds = 0;  // copy of the stored red diamonds, refreshed by a diamond revive
  int LifeTimeCoins = 0;
  int LifeTimeGamesPlayed = 0;
  int LifeTimeDistance = 0;
  int BestDistance = 0;           // longest run, metres
  int BestCoins = 0;              // most coins in a run
  bool showMaxScorePopUp = true;  // the best-score popup may still show in this run

  engine::Text* ScoreTextHud = nullptr;
  engine::Text* CoinsTextHud = nullptr;
  engine::Text* DistanceTextHud = nullptr;
  engine::Text* total_Coins_Text_MainMenu = nullptr;
  engine::Text* scoreText_GO = nullptr;
  engine::Text* Distancetext_GO = nullptr;
  engine::Text* Coins_Text_GO = nullptr;
  engine::Text* HighScoreGO = nullptr;
  engine::Text* DistancePopUp = nullptr;   // moves between the two points below
  engine::Transform* _InPanel = nullptr;   // the popup's shown position
  engine::Transform* _OutPanel = nullptr;  // its hidden position
  engine::Text* BestScoreText = nullptr;   // the best-score popup
  engine::Text* TotalDistanceCovered = nullptr;
  engine::Text* Total_GamesPlayed = nullptr;
  engine::Text* Total_Coins_stats = nullptr;
  engine::Text* HighestScoreText = nullptr;
  engine::Text* BestDistanceText = nullptr;
  engine::Text* highestCoinsText = nullptr;

  const engine::OperationTable& operations() const override;

  void Coins_Update(int value);
  void UpdateRedDiamonds();
  // The stored balance has just been set to value (a purchase, a reward).
  void TotalCoinsUpdate(int value);
  void ResetScore();
  void UpdateScore_GameOver();
  // The score tick: a repeating delayed call every 0.15 s of play.
  void Score_Update();
  void ResetPopUp();
  void SetActiveFalse();
  void GetStats();
  void SetStats();
  void CheckCoins();
  void CheckDistanceCovered();
  void CheckScoreUpdate();
  void showEvents();

 protected:
  // Once, at creation: becomes Instance.
  void OnCreate() override;
  // Once: loads the balance, best score and statistics and starts the score tick.
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void StartTick(double firstDelay);
  void ShowDistancePopUp();
  void RaiseMaxScore();
  void FillGameOverTexts();
  void StoreRunEnd();
  void RefreshStatsPanel();
  static void ReportMilestone(int value, const std::string& kind);

  // The run's end is in the statistics: the double-coins reward ends the same run again.
  bool runCounted_ = false;
};

}  // namespace game
