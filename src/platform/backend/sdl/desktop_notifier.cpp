/*
 * Asks the desktop's notification service over the session bus to show a notification. Connect
 * opens the bus, and the object owns it until destroyed. Show builds a Notify call, queues it and
 * pumps once; the reply reaches Answered from inside Pump, then or on a later call. Failures end
 * in the log, not with the caller.
 */
#include "platform/backend/sdl/desktop_notifier.h"

#include <fmt/format.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace engine::sdl {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kAppName = "Meadow Dash";
constexpr int kServerDefaultTimeout = -1;

// The service's urgency levels: 0 low, 1 normal, 2 critical.
std::uint8_t Urgency(NotificationImportance importance) {
  switch (importance) {
    case NotificationImportance::kMax: return 2;
    case NotificationImportance::kHigh:
    case NotificationImportance::kDefault: return 1;
    default: return 0;
  }
}

// The star of the package's small icons is the icon theme's "starred".
const char* IconName(const Notification& notification) {
  return notification.smallIcon == NotificationPackage::kStarIcon ? "starred" : "";
}

// The error is null for an ordinary reply, so only a failed call is logged, by the error's name
// when it carries no message.
int Answered(sd_bus_message* reply, void*, sd_bus_error*) {
  if (const sd_bus_error* error = sd_bus_message_get_error(reply))
    Log::Info(fmt::format("desktop notifications: not shown ({})",
                          error->message ? error->message : error->name));
  return 0;
}

}  // namespace

std::unique_ptr<DesktopNotifier> DesktopNotifier::Connect() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return nullptr;
  return std::unique_ptr<DesktopNotifier>(new DesktopNotifier(bus));
}

DesktopNotifier::~DesktopNotifier() { sd_bus_flush_close_unref(bus_); }

namespace {

// Notify(app name, replaced id, icon, summary, body, actions, hints, expiry).
int AppendNotify(sd_bus_message* call, const Notification& notification) {
  // Id 0 replaces nothing, so each call asks for a new notification. The arguments must go in this
  // order; the first negative result skips the remaining steps and is returned.
  int r = sd_bus_message_append(call, "susss", kAppName, 0u, IconName(notification),
                                notification.title.c_str(), notification.message.c_str());
  if (r >= 0) r = sd_bus_message_append(call, "as", 0);
  if (r >= 0) r = sd_bus_message_open_container(call, 'a', "{sv}");
  if (r >= 0)
    r = sd_bus_message_append(call, "{sv}", "urgency", "y", Urgency(notification.importance));
  if (r >= 0 && notification.sound) {
    const std::string sound =
        notification.customSound.empty() ? "message-new-instant" : notification.customSound;
    r = sd_bus_message_append(call, "{sv}", "sound-name", "s", sound.c_str());
  }
  if (r >= 0) r = sd_bus_message_close_container(call);
  if (r >= 0) r = sd_bus_message_append(call, "i", kServerDefaultTimeout);
  return r;
}

}  // namespace

void DesktopNotifier::Show(const Notification& notification) {
  sd_bus_message* call = nullptr;
  int r = sd_bus_message_new_method_call(bus_, &call, kService, kPath, kService, "Notify");
  if (r >= 0) r = AppendNotify(call, notification);
  if (r >= 0) r = sd_bus_call_async(bus_, nullptr, call, Answered, nullptr, 0);
  // The bus keeps its own reference to a queued call, so this one is dropped whether or not
  // queueing worked. If creation failed, call is null and the unref does nothing.
  sd_bus_message_unref(call);
  if (r < 0) Log::Info(fmt::format("desktop notifications: cannot ask ({})", std::strerror(-r)));
  Pump();
}

void DesktopNotifier::Pump() {
  // A positive result means something was processed and more may wait; 0 (idle) or a negative
  // error ends the loop.
  while (sd_bus_process(bus_, nullptr) > 0) {
  }
}

}  // namespace engine::sdl
