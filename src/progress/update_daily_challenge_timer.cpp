#include "progress/update_daily_challenge_timer.h"

#include <string>

#include "platform/app/clock.h"
#include "progress/data_manager.h"

namespace game {

namespace {

constexpr double kRefreshEvery = 1.0;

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
  UpdateTimer();
  InvokeRepeating("UpdateTimer", kRefreshEvery, kRefreshEvery);
}

void UpdateDailyChallengeTimer::OnHidden() { CancelInvoke("UpdateTimer"); }

void UpdateDailyChallengeTimer::CheckPanels() {
  const bool complete = StoredComplete();
  _TimerPanel->SetActive(complete);
  _ChallengePanel->SetActive(!complete);
}

void UpdateDailyChallengeTimer::UpdateTimer() {
  const engine::LocalDateTime now = engine::LocalNow();
  hoursText->text = std::to_string(now.hour);
  MintsText->text = std::to_string(now.minute);
  secondsText->text = std::to_string(now.second);
}

}  // namespace game
