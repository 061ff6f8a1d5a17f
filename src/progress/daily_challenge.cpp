#include "progress/daily_challenge.h"

#include "platform/anim/tween.h"
#include "platform/app/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/sdk/localization.h"
#include "progress/data_manager.h"
#include "progress/objective_manager.h"
#include "progress/score_manager.h"

namespace game {

_DailyChallenge* _DailyChallenge::Instance = nullptr;

namespace {

constexpr double kPopUpAfter = 1.0;  // seconds after the completing milestone
constexpr float kPopUpIn = 0.5f;
constexpr double kPopUpStay = 2.0;
constexpr float kPopUpOut = 1.0f;
constexpr int kDaysInCycle = 6;

DataManager& Data() { return *DataManager::data; }

}  // namespace

const engine::OperationTable& _DailyChallenge::operations() const {
  using D = _DailyChallenge;
  static const auto table =
      engine::OperationTable::Of<D>("_DailyChallenge",
                                    {{"Init_Challenge", &D::Init_Challenge},
                                     {"ShowPopUp", &D::ShowPopUp},
                                     {"ResetPopUp", &D::ResetPopUp},
                                     {"UpdateChallenge", &D::UpdateChallenge},
                                     {"DailyChallengeReward", &D::DailyChallengeReward}},
                                    [] { return Instance; });
  return table;
}

void _DailyChallenge::OnCreate() { Instance = this; }

void _DailyChallenge::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void _DailyChallenge::OnFirstFrame() {
  lastDay = Data().LastDayPlay();
  currentDay = engine::LocalNow().dayOfYear();
  isChallengeComplete = Data().isChallengeComplete();
  currentChallenge = Data()._currentChallengeIndex();
  if (const ObjectiveManager* objectives = ObjectiveManager::Instance) {
    dailyChallenge = objectives->_ListOfObjectives;
    challenges = objectives->_ObjectiveList;
  }
  Init_Challenge();
}

// Any other day of the year is a new day, an earlier one too (a date set back). A stored
// index that names no challenge (a damaged store) is replaced by a fresh draw at once, so the
// challenge never stays off.
void _DailyChallenge::Init_Challenge() {
  if (isChallengeComplete && currentDay == lastDay) return;
  if (currentDay != lastDay) {
    StartNewChallenge();
  } else if (currentChallenge < 0 || currentChallenge > kLastChallenge) {
    DrawChallenge();
  }
  ShowDescription();
}

void _DailyChallenge::StartNewChallenge() {
  lastDay = currentDay;
  // -1 is the store's "none yet": the first challenge follows it.
  const bool inOrder = currentChallenge >= -1 && currentChallenge < kLastChallenge;
  if (inOrder) {
    currentChallenge += 1;
    StoreChallenge();
  } else {
    DrawChallenge();
  }
  Data().LastDayPlay(lastDay);
  day = day == kDaysInCycle ? 1 : day + 1;
}

// Any challenge but the last, drawn: what follows the last one, or a damaged index.
void _DailyChallenge::DrawChallenge() {
  if (currentChallenge != kLastChallenge) {
    engine::Log::Warning("_DailyChallenge: stored challenge " + std::to_string(currentChallenge) +
                         " is not in the list; a new one is drawn");
  }
  currentChallenge = engine::Rng().Range(0, kLastChallenge);
  StoreChallenge();
}

void _DailyChallenge::StoreChallenge() {
  isChallengeComplete = false;
  Data()._currentChallengeIndex(currentChallenge);
  Data().isChallengeComplete(false);
}

// A stored index outside the list has no description to show.
void _DailyChallenge::ShowDescription() {
  const auto i = static_cast<std::size_t>(currentChallenge);
  if (currentChallenge < 0 || i >= dailyChallenge.size()) {
    engine::Log::Warning("_DailyChallenge: no objective " + std::to_string(currentChallenge));
    return;
  }
  const auto& children = dailyChallenge[i]->transform().children();
  if (children.size() < 2) return;
  if (const auto* text = children[1]->gameObject().GetComponent<engine::Text>()) {
    InfoText->text = text->text;
    // Set from a phrase, it follows the language as the description does.
    if (!text->phrase.empty() && text->text == text->phraseText)
      engine::SetWords(*InfoText, text->phrase, text->phraseArgs);
  }
}

void _DailyChallenge::IsChallengeComplete(int value, const std::string& kind) {
  if (isChallengeComplete) return;
  const auto i = static_cast<std::size_t>(currentChallenge);
  if (currentChallenge < 0 || i >= challenges.size()) return;
  if (std::to_string(value) + kind != challenges[i]) return;
  isChallengeComplete = true;
  Data().isChallengeComplete(true);
  Invoke("ShowPopUp", kPopUpAfter);
}

void _DailyChallenge::ShowPopUp() {
  engine::MoveTo(popUpText->gameObject(), Down->position(), kPopUpIn);
  Invoke("ResetPopUp", kPopUpStay);
}

void _DailyChallenge::ResetPopUp() {
  engine::MoveTo(popUpText->gameObject(), Up->position(), kPopUpOut);
}

void _DailyChallenge::UpdateChallenge() {
  engine::Log::Info("Updating Challenge!!!!!");
  ShowDescription();
}

void _DailyChallenge::DailyChallengeReward() {
  Data().TotalCoins(Data().TotalCoins() + kRewardPerDay * day);
  if (_ScoreManager* score = _ScoreManager::Instance) score->TotalCoinsUpdate(Data().TotalCoins());
}

}  // namespace game
