#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/sdk/notification_package.h"

namespace game {

// Keeps one reminder pending on the device: at every start it withdraws the old one and
// schedules a fresh one Hours ahead, so it fires only after the player has stayed away that
// long. The package's errors are logged and the game goes on.
class DailyNotification : public engine::Behaviour {
 public:
  static constexpr int kReminderId = 1234;  // the same every time, so a new one replaces the old

  int Hours{};              // set by the scene
  std::string MessageText;  // set by the scene

  const engine::OperationTable& operations() const override;

  void ScheduleCustom();
  // The reminder as handed to the package, created now.
  engine::Notification BuildReminder() const;

 protected:
  // Once: withdraws the pending reminder, then schedules the new one.
  void OnFirstFrame() override;
};

}  // namespace game
