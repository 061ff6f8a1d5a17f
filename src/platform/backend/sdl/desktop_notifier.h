#pragma once

#include <memory>

#include "platform/sdk/notification_package.h"

struct sd_bus;

namespace engine::sdl {

// Shows notifications through the desktop's notification service on the session bus. The
// call does not wait for the service: its answer is read by Pump, once a frame.
class DesktopNotifier {
 public:
  // Null, quietly, when there is no session bus.
  static std::unique_ptr<DesktopNotifier> Connect();
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  void Show(const Notification& notification);
  // Sends what is queued and reads the answers that have come, without waiting.
  void Pump();

 private:
  explicit DesktopNotifier(sd_bus* bus) : bus_(bus) {}
  sd_bus* bus_;
};

}  // namespace engine::sdl
