#pragma once

#include <optional>
#include <string>

namespace engine::sdl {

// What the desktop says of reduced motion, read once over the session bus from the desktop
// portal's settings: org.freedesktop.appearance reduced-motion (1 reduce, 0 no preference),
// else org.gnome.desktop.interface enable-animations (false: reduce). Nothing when there is
// no session bus or no portal, or neither setting is there; `source` says what was read.
struct DesktopMotion {
  std::optional<bool> reduced;
  std::string source;
};
DesktopMotion ReadDesktopMotion();

}  // namespace engine::sdl
