#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace game {

// One challenge a calendar day, taken from the objective list: in list order, one per new day,
// drawn at random after the last. The same milestones as the objectives complete it; a
// completion slides the popup in, and the reward button pays coins.
class _DailyChallenge : public engine::Behaviour {
 public:
  static _DailyChallenge* Instance;
  static constexpr int kLastChallenge = 23;
  static constexpr int kRewardPerDay = 100;  // coins, times day

  int currentDay = 0;         // today's day of the year, local time
  int lastDay = 0;            // the day of the year the current challenge was chosen
  int currentChallenge = -1;  // index into the objective list
  bool isChallengeComplete = false;
  std::vector<std::string> challenges;          // the objective keys
  std::vector<engine::Toggle*> dailyChallenge;  // the objective toggles (descriptions)
  int day = 1;                                  // 1 to 6, advanced at each new day
  engine::Text* InfoText = nullptr;             // the challenge's description
  engine::Text* popUpText = nullptr;            // the completion popup; moves
  engine::Transform* Up = nullptr;              // the popup's hidden position
  engine::Transform* Down = nullptr;            // its shown position

  const engine::OperationTable& operations() const override;

  // A milestone was reached, right after the objectives heard it.
  void IsChallengeComplete(int value, const std::string& kind);
  // The day-change rule and the description; on the first frame.
  void Init_Challenge();
  void ShowPopUp();
  void ResetPopUp();
  void UpdateChallenge();
  // Pays 100 coins times day; the button that calls it decides when it may.
  void DailyChallengeReward();

 protected:
  // Once, at creation: becomes Instance.
  void OnCreate() override;
  // Once: reads the stored state and today's date, takes the objectives, applies the day rule.
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void StartNewChallenge();
  void DrawChallenge();
  void StoreChallenge();
  void ShowDescription();
};

}  // namespace game
