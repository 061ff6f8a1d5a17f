// The browser's form of the desktop notifier: a reminder that falls due while the page is open
// is shown by the browser's notifications when the player has allowed them for this page.
// The page never asks for that permission by itself; without it the reminder is only kept.
#include "platform/backend/sdl/desktop_notifier.h"

#include <emscripten.h>

namespace engine::sdl {

std::unique_ptr<DesktopNotifier> DesktopNotifier::Connect() {
  const bool available = EM_ASM_INT({ return typeof Notification != 'undefined' ? 1 : 0; });
  if (!available) return nullptr;
  return std::unique_ptr<DesktopNotifier>(new DesktopNotifier(nullptr));
}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::Show(const Notification& notification) {
  EM_ASM(
      {
        if (Notification.permission != 'granted') return;
        try {
          new Notification(UTF8ToString($0), {body : UTF8ToString($1)});
        } catch (error) {
          console.warn('meadow-dash: the notification could not be shown', error);
        }
      },
      notification.title.c_str(), notification.message.c_str());
}

void DesktopNotifier::Pump() {}

}  // namespace engine::sdl
