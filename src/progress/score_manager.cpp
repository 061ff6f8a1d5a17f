/*
 * Counts a run's metres, coins and points, shows them, and books them into the saved totals when
 * the run ends. Score_Update is the repeating tick that drives distance, score, records and
 * milestones; coins arrive between ticks through Coins_Update. ResetScore starts a run's counters
 * and tick, and UpdateScore_GameOver stops the tick and writes to the store through DataManager.
 * The totals and records are loaded on the first frame and kept in members, so those members must
 * stay in step with the store. runCounted_ tells a run's first booking from a repeated one.
 */
#include "progress/score_manager.h"

#include <algorithm>

#include "platform/anim/tween.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/sdk/localization.h"
#include "progress/data_manager.h"
#include "progress/milestones.h"
#include "run/game_manager.h"
#include "run/timer.h"
#include "services/custom_analytics.h"
#include "services/google_game_center.h"

namespace game {

_ScoreManager* _ScoreManager::Instance = nullptr;

namespace {

// One tick is one metre, so this period sets the pace: about 6.7 metres a second.
constexpr double kTickPeriod = 0.15;
constexpr double kFirstTickDelay = 0.1;  // on the first frame; a run's first tick comes at once
constexpr int kPopUpEvery = 500;         // metres
constexpr float kPopUpMove = 0.5f;
constexpr double kPopUpStay = 1.5;
constexpr double kBestScoreShown = 1.5;
constexpr int kCoinPoints = 100;  // times the multiplier: points per coin

// The pointer is used without a check, so a DataManager must be alive whenever the score manager
// reads or writes progress.
DataManager& Data() { return *DataManager::data; }

// A distance in metres, written as the player's language writes the unit.
void ShowMetres(engine::Text* text, int distance) { engine::SetWordsOf(*text, "{} m", distance); }

void Show(engine::Text* text, const std::string& value) { text->text = value; }
void Show(engine::Text* text, int value) { text->text = std::to_string(value); }

}  // namespace

const engine::OperationTable& _ScoreManager::operations() const {
  using S = _ScoreManager;
  static const auto table =
      engine::OperationTable::Of<S>("_ScoreManager",
                                    {{"Coins_Update", &S::Coins_Update},
                                     {"UpdateRedDiamonds", &S::UpdateRedDiamonds},
                                     {"TotalCoinsUpdate", &S::TotalCoinsUpdate},
                                     {"ResetScore", &S::ResetScore},
                                     {"UpdateScore_GameOver", &S::UpdateScore_GameOver},
                                     {"Score_Update", &S::Score_Update},
                                     {"ResetPopUp", &S::ResetPopUp},
                                     {"SetActiveFalse", &S::SetActiveFalse},
                                     {"GetStats", &S::GetStats},
                                     {"SetStats", &S::SetStats},
                                     {"CheckCoins", &S::CheckCoins},
                                     {"CheckDistanceCovered", &S::CheckDistanceCovered},
                                     {"CheckScoreUpdate", &S::CheckScoreUpdate},
                                     {"showEvents", &S::showEvents}},
                                    [] { return Instance; });
  return table;
}

void _ScoreManager::OnCreate() {
  Instance = this;
  _Multiplier = 2;
  showMaxScorePopUp = true;
}

void _ScoreManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void _ScoreManager::OnFirstFrame() {
  _TotalCoins = Data().TotalCoins();
  // Must be read before GetStats below, whose panel refresh shows _MaxScore.
  _MaxScore = Data().BestScore();
  RedDiamonds = Data().RedDiamonds();
  Show(total_Coins_Text_MainMenu, _TotalCoins);
  StartTick(kFirstTickDelay);
  BestScoreText->gameObject().SetActive(false);
  GetStats();
}

// One tick at a time: a new start replaces the running one.
void _ScoreManager::StartTick(double firstDelay) {
  // Without the cancel two repeats would run side by side and count each metre twice.
  CancelInvoke("Score_Update");
  InvokeRepeating("Score_Update", firstDelay, kTickPeriod);
}

// While the countdown runs she is not in play yet: no metre and no point.
void _ScoreManager::Score_Update() {
  const _GameManager* gm = _GameManager::Instance;
  // The repeat itself keeps running; a tick without an active player just changes nothing.
  if (gm == nullptr || !gm->player->activeInHierarchy()) return;
  if (Timer::time != nullptr && Timer::time->counting()) return;
  // The step must stay 1: DistanceMilestone and the popup's remainder test both look for exact
  // values, and a larger step could jump over them.
  _DistanceCovered += 1;
  if (_DistanceCovered % kPopUpEvery == 0) ShowDistancePopUp();
  CheckDistanceCovered();
  ShowMetres(DistanceTextHud, _DistanceCovered);
  // The multiplier counts twice for metres and once for coins. With multiplier 2, 100 metres and
  // 10 coins give 2 * (2 * 100 + 100 * 10) = 2400, so a metre is worth 4 points and a coin 200.
  _Score = _Multiplier * (_Multiplier * _DistanceCovered + kCoinPoints * _Coins);
  CheckScoreUpdate();
  if (_Score > _MaxScore) RaiseMaxScore();
  // These two records change only in memory here; SetStats stores them at the run's end.
  BestDistance = std::max(BestDistance, _DistanceCovered);
  BestCoins = std::max(BestCoins, _Coins);
  Show(ScoreTextHud, _Score);
}

void _ScoreManager::ShowDistancePopUp() {
  ShowMetres(DistancePopUp, _DistanceCovered);
  engine::MoveTo(DistancePopUp->gameObject(), _InPanel->position(), kPopUpMove);
  Invoke("ResetPopUp", kPopUpStay);
}

void _ScoreManager::ResetPopUp() {
  engine::MoveTo(DistancePopUp->gameObject(), _OutPanel->position(), kPopUpMove);
}

// The popup never shows in the first run after install: FirstTimePlay is set at its end.
void _ScoreManager::RaiseMaxScore() {
  _MaxScore = _Score;
  if (Data().FirstTimePlay() != 1) {
    BestScoreText->gameObject().SetActive(false);
    return;
  }
  // In a record run this method is called on tick after tick as the score climbs. The first hide,
  // 1.5 seconds after the first show, clears the flag, and later raises then update _MaxScore
  // without a popup.
  if (!showMaxScorePopUp) return;
  engine::SetWordsOf(*BestScoreText, "New best score: {}", _Score);
  BestScoreText->gameObject().SetActive(true);
  Invoke("SetActiveFalse", kBestScoreShown);
}

void _ScoreManager::SetActiveFalse() {
  BestScoreText->gameObject().SetActive(false);
  showMaxScorePopUp = false;
}

void _ScoreManager::Coins_Update(int value) {
  // The score does not change here; the next tick takes the new coins into it.
  _Coins += value;
  Show(CoinsTextHud, _Coins);
  CheckCoins();
}

// Goes to the store at once, unlike a run's coins, which wait for the run's end.
void _ScoreManager::UpdateRedDiamonds() { Data().RedDiamonds(Data().RedDiamonds() + 1); }

void _ScoreManager::TotalCoinsUpdate(int value) {
  // The run's end writes _TotalCoins over the stored total. Code that changes the stored coins, as
  // the daily reward does, must pass the new total here, or the next run's end would undo the
  // change.
  _TotalCoins = value;
  Show(total_Coins_Text_MainMenu, value);
}

// A hide of the last run's popup that is still due would otherwise clear the new run's flag.
void _ScoreManager::ResetScore() {
  _Coins = 0;
  _DistanceCovered = 0;
  // Opens the new run for booking: its first end may again add metres and one game.
  runCounted_ = false;
  StartTick(0.0);
  CancelInvoke("SetActiveFalse");
  showMaxScorePopUp = true;
  Show(CoinsTextHud, "0");
  Show(ScoreTextHud, "0");
}

void _ScoreManager::UpdateScore_GameOver() {
  showEvents();
  // No further tick may move the counters while they are being booked.
  CancelInvoke("Score_Update");
  // Coins are added at every call: a run with 40 coins that is ended twice credits 80.
  _TotalCoins += _Coins;
  Show(total_Coins_Text_MainMenu, _TotalCoins);
  FillGameOverTexts();
  BestScoreText->gameObject().SetActive(false);
  LifeTimeCoins += _Coins;
  // A second end of the same run (the double-coins reward) credits its coins, not its metres.
  if (!runCounted_) LifeTimeDistance += _DistanceCovered;
  // Must come before the post below, which reads the best score back from the store.
  StoreRunEnd();
  if (GoogleGameCenter* games = GoogleGameCenter::Instance()) {
    games->OnGPSSubmitScoreClicked(Data().BestScore());
  } else {
    engine::Log::Error("_ScoreManager: no GoogleGameCenter; the best score is not posted");
  }
  // Must stay last: it sets runCounted_, which the metre check above still needs to see as it was
  // before this call.
  SetStats();
}

void _ScoreManager::FillGameOverTexts() {
  Show(HighScoreGO, _MaxScore);
  Show(scoreText_GO, _Score);
  ShowMetres(Distancetext_GO, _DistanceCovered);
  Show(Coins_Text_GO, _Coins);
}

void _ScoreManager::StoreRunEnd() {
  Data().LifeTimeCoins(LifeTimeCoins);
  Data().FirstTimePlay(1);
  Data().BestScore(_MaxScore);
  Data().TotalCoins(_TotalCoins);
}

void _ScoreManager::GetStats() {
  LifeTimeCoins = Data().LifeTimeCoins();
  // The lifetime metres live in the TotalDistance entry. SetStats writes the same one, and the two
  // must change together.
  LifeTimeDistance = Data().TotalDistance();
  LifeTimeGamesPlayed = Data().GamesPlayed();
  BestDistance = Data().BestDistance();
  BestCoins = Data().HighestCoins();
  RefreshStatsPanel();
}

// A run is one game, however often its end is booked.
void _ScoreManager::SetStats() {
  // The flag is tested before it is set, so the first booking counts the game and a second one
  // leaves the number alone.
  if (!runCounted_) LifeTimeGamesPlayed += 1;
  runCounted_ = true;
  Data().LifeTimeCoins(LifeTimeCoins);
  Data().TotalDistance(LifeTimeDistance);
  Data().GamesPlayed(LifeTimeGamesPlayed);
  Data().BestDistance(BestDistance);
  Data().HighestCoins(BestCoins);
  RefreshStatsPanel();
}

// Shows the members, not the store, so it must run after they are loaded or changed.
void _ScoreManager::RefreshStatsPanel() {
  ShowMetres(TotalDistanceCovered, LifeTimeDistance);
  Show(Total_GamesPlayed, LifeTimeGamesPlayed);
  Show(Total_Coins_stats, LifeTimeCoins);
  Show(HighestScoreText, _MaxScore);
  ShowMetres(BestDistanceText, BestDistance);
  Show(highestCoinsText, BestCoins);
}

void _ScoreManager::CheckDistanceCovered() {
  if (auto value = DistanceMilestone(_DistanceCovered))
    ReportMilestone(*value, std::string(kDistanceKind));
}

void _ScoreManager::CheckCoins() {
  if (auto value = CoinsMilestone(_Coins)) ReportMilestone(*value, std::string(kCoinsKind));
}

void _ScoreManager::CheckScoreUpdate() {
  // Runs on every tick, so a score that stays inside a window reports the same milestone again and
  // again; the listeners ignore one already completed.
  if (auto value = PointsMilestone(_Score)) ReportMilestone(*value, std::string(kPointsKind));
}

void _ScoreManager::ReportMilestone(int value, const std::string& kind) {
  // The qualifier is needed: a plain ReportMilestone would find this method itself and recurse
  // without end.
  game::ReportMilestone(value, kind);
}

void _ScoreManager::showEvents() {
  // _MaxScore already includes the run that is ending, because the ticks raise it during play.
  CustomAnalytics::logDesignEvent(std::string(CustomAnalytics::BestScoreEvent(_MaxScore)));
}

}  // namespace game
