#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A colour with components from 0 to 1.
struct NotificationColor {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  bool operator==(const NotificationColor&) const = default;
};

// How exactly the device keeps the due time: inexact lets it batch deliveries to save power.
enum class NotificationExecuteMode { kInexact, kExact, kExactAllowWhileIdle };

enum class NotificationImportance { kNone, kMin, kLow, kDefault, kHigh, kMax };

// One local notification as handed to the package. What is not set keeps the package's own
// default (no sound, no vibration, no light, the default channel and group).
struct Notification {
  int identifier = 0;
  // Seconds from the moment of scheduling to the notification.
  long long delaySeconds = 0;
  std::string title;
  std::string message;
  std::string ticker;
  bool sound = false;
  std::string customSound;  // empty: the device's own notification sound
  bool vibrate = false;
  std::vector<int> vibrationPatternMs;
  bool light = false;
  NotificationColor lightColor;
  int lightOnMs = 0;
  int lightOffMs = 0;
  std::string smallIcon;  // a package icon name, or an application resource
  NotificationColor smallIconColor;
  std::string largeIcon;  // an application resource name, empty for none
  NotificationExecuteMode executeMode = NotificationExecuteMode::kExact;
  NotificationImportance importance = NotificationImportance::kDefault;
  std::string callbackData;  // handed back when the player opens the notification
  bool repeat = false;
  long long repeatIntervalSeconds = 0;
};

// What the package raises when it cannot do what it was asked.
class NotificationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The local-notification package as the game sees it: cancel a notification by its identifier
// and schedule one. Every call is written to the trace (kind "notification") before the
// implementation acts on it. Both may throw NotificationError; nothing is sent over the network.
class NotificationPackage {
 public:
  // The package's built-in small icons.
  static constexpr std::string_view kStarIcon = "icon_star";

  virtual ~NotificationPackage() = default;

  // Withdraws the pending notification with that identifier; none pending is no error.
  void Cancel(int identifier);
  // A notification with the identifier of a pending one replaces it.
  void Schedule(const Notification& notification);

  // Once a frame on the main thread: delivers what has fallen due.
  virtual void Update() {}

 protected:
  virtual void DoCancel(int identifier) = 0;
  virtual void DoSchedule(const Notification& notification) = 0;
};

}  // namespace engine
