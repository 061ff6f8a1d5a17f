/*
 * Replaces the device's pending reminder when the component has its first frame: the old one is
 * cancelled by its id, then a new one is built from the scene's hours and text and handed to the
 * notification package. The two steps are guarded separately, so a cancel that throws is logged
 * and the scheduling still runs.
 */
#include "services/daily_notification.h"

#include <exception>
#include <string>

#include "platform/app/application.h"
#include "platform/app/clock.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/sdk/services.h"

namespace game {

namespace {
constexpr long long kSecondsPerHour = 3600;
constexpr int kVibrationPulses = 6;
constexpr int kVibrationPulseMs = 500;
constexpr int kLightMs = 1000;
constexpr engine::NotificationColor kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::NotificationColor kDarkGreen{0.0f, 0.5f, 0.0f, 1.0f};
}  // namespace

const engine::OperationTable& DailyNotification::operations() const {
  using D = DailyNotification;
  // Built on the first call and shared by all instances.
  static const auto table =
      engine::OperationTable::Of<D>("DailyNotification", {{"ScheduleCustom", &D::ScheduleCustom}});
  return table;
}

void DailyNotification::OnFirstFrame() {
  try {
    engine::Notifications().Cancel(kReminderId);
    engine::Log::Info("Notification: Daily Notification Canceled.");
  } catch (const std::exception& error) {
    engine::Log::Info(std::string("Notification: Exception in Scheduling...") + error.what());
  }
  ScheduleCustom();
}

engine::Notification DailyNotification::BuildReminder() const {
  engine::Notification reminder;
  reminder.identifier = kReminderId;
  // The long long factor widens Hours before the multiplication, so a large value does not
  // overflow int; 24 hours give 86400 seconds.
  reminder.delaySeconds = Hours * kSecondsPerHour;
  reminder.title = engine::Application().productName();
  reminder.message = MessageText;
  reminder.ticker = MessageText;
  reminder.sound = true;
  reminder.vibrate = true;
  // Fills the pattern with six entries of 500 ms, 3000 ms in all.
  reminder.vibrationPatternMs.assign(kVibrationPulses, kVibrationPulseMs);
  reminder.light = true;
  reminder.lightColor = kRed;
  reminder.lightOnMs = kLightMs;
  reminder.lightOffMs = kLightMs;
  reminder.smallIcon = engine::NotificationPackage::kStarIcon;
  reminder.smallIconColor = kDarkGreen;
  reminder.largeIcon = "app_icon";
  reminder.executeMode = engine::NotificationExecuteMode::kInexact;
  reminder.importance = engine::NotificationImportance::kMax;
  reminder.callbackData = "notification created at " + engine::DefaultText(engine::LocalNow());
  reminder.repeat = false;
  return reminder;
}

void DailyNotification::ScheduleCustom() {
  try {
    // The reminder is built inside the try, so an exception thrown while building it is logged
    // like one from the package.
    engine::Notifications().Schedule(BuildReminder());
    engine::Log::Info("Notification: Scheduled Success.");
  } catch (const std::exception& error) {
    engine::Log::Info(std::string("Notification: Exception in Creating...") + error.what());
  }
}

}  // namespace game
