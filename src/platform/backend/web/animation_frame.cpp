#include "platform/backend/web/animation_frame.h"

#include <emscripten.h>

// The page's loop is unwound while the browser runs (the build's asyncify) and resumed from the
// animation frame's callback, so the next frame is drawn inside it.
EM_ASYNC_JS(double, meadow_wait_for_animation_frame, (),
            { return await new Promise(function(resolve) { requestAnimationFrame(resolve); }); });

namespace engine::web {

double WaitForAnimationFrame() { return meadow_wait_for_animation_frame(); }

}  // namespace engine::web
