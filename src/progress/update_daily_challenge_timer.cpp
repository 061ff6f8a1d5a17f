/*
 * Picks one of two panels from the stored completion flag and writes the countdown into three
 * texts. Showing the area checks the flag and, if it is set, starts a repeating refresh that runs
 * until the area is hidden. The refresh rewrites only the texts, not the panel choice.
 */
#include "progress/update_daily_challenge_timer.h"

#include <fmt/format.h>

#include <string>

#include "platform/app/clock.h"
#include "progress/data_manager.h"

namespace game {

namespace {

constexpr double kRefreshEvery = 1.0;
constexpr int kSecondsADay = 24 * 3600;

// Without loaded data this is false, so the challenge panel shows and no refresh starts.
bool StoredComplete() {
  return DataManager::data != nullptr && DataManager::data->isChallengeComplete();
}

}  // namespace

const engine::OperationTable& UpdateDailyChallengeTimer::operations() const {
  using U = UpdateDailyChallengeTimer;
  static const auto table = engine::OperationTable::Of<U>(
      "UpdateDailyChallengeTimer",
      {{"CheckPanels", &U::CheckPanels}, {"UpdateTimer", &U::UpdateTimer}});
  return table;
}

void UpdateDailyChallengeTimer::OnShown() {
  CheckPanels();
  if (!StoredComplete()) return;
  // The first repeat comes a second later, so the texts are filled now.
  UpdateTimer();
  InvokeRepeating("UpdateTimer", kRefreshEvery, kRefreshEvery);
}

void UpdateDailyChallengeTimer::OnHidden() { CancelInvoke("UpdateTimer"); }

void UpdateDailyChallengeTimer::CheckPanels() {
  const bool complete = StoredComplete();
  _TimerPanel->SetActive(complete);
  _ChallengePanel->SetActive(!complete);
}

// The time left until midnight, when the next challenge is chosen: a countdown reads as one.
void UpdateDailyChallengeTimer::UpdateTimer() {
  const engine::LocalDateTime now = engine::LocalNow();
  // Ranges from 86400 at midnight, shown as 24:00:00, down to 1. At 21:58:30 it is 7290, shown as
  // 2, 01 and 30.
  const int left = kSecondsADay - (now.hour * 3600 + now.minute * 60 + now.second);
  hoursText->text = std::to_string(left / 3600);
  MintsText->text = fmt::format("{:02}", left / 60 % 60);
  secondsText->text = fmt::format("{:02}", left % 60);
}

}  // namespace game
