// The browser's form of the desktop's reduced-motion setting: the page's
// prefers-reduced-motion media query, which browsers answer from the system's own setting.
#include <emscripten.h>

#include "platform/backend/sdl/desktop_settings.h"

namespace engine::sdl {

DesktopMotion ReadDesktopMotion() {
  const int answer = EM_ASM_INT({
    if (typeof matchMedia != 'function') return -1;
    if (matchMedia('(prefers-reduced-motion: reduce)').matches) return 1;
    return matchMedia('(prefers-reduced-motion: no-preference)').matches ? 0 : -1;
  });
  if (answer < 0) return {std::nullopt, "the browser does not say"};
  return {answer == 1, "the browser's prefers-reduced-motion"};
}

}  // namespace engine::sdl
