#include "platform/backend/web/device_motion.h"

#include <emscripten.h>

#include <glm/glm.hpp>

#include "platform/core/runtime.h"

namespace {

bool g_hasReading = false;
glm::vec3 g_reading{0.0f, 0.0f, -1.0f};

}  // namespace

// Called by the page (page.js) for each motion event.
extern "C" EMSCRIPTEN_KEEPALIVE void meadow_device_motion(double x, double y, double z) {
  g_reading = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  g_hasReading = true;
}

namespace engine::web {

void ApplyDeviceMotion(Runtime& runtime) {
  if (g_hasReading) runtime.input().SetAcceleration(g_reading);
}

}  // namespace engine::web
