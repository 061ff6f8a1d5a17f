#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace game {

// The daily-challenge area: the challenge panel while today's challenge is open, the clock
// panel once it is complete, by the stored flag. The clock counts down the time left until the
// next challenge (local midnight), refreshed every second while the area is shown.
class UpdateDailyChallengeTimer : public engine::Behaviour {
 public:
  engine::GameObject* _ChallengePanel = nullptr;
  engine::GameObject* _TimerPanel = nullptr;
  engine::Text* hoursText = nullptr;
  engine::Text* MintsText = nullptr;
  engine::Text* secondsText = nullptr;

  const engine::OperationTable& operations() const override;

  void CheckPanels();
  void UpdateTimer();

 protected:
  // Whenever the area is shown: the panels, and the clock's repeating refresh when complete.
  void OnShown() override;
  // Whenever it is hidden: the refresh stops.
  void OnHidden() override;
};

}  // namespace game
