/*
 * Moves a light's intensity up and down between two bounds by a repeating timer.
 */
#include "world/light_cycle.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace game {

const engine::OperationTable& LightCycle::operations() const {
  static const auto table = engine::OperationTable::Of<LightCycle>(
      "LightCycle", {{"ManageLight", &LightCycle::ManageLight}});
  return table;
}

void LightCycle::OnFirstFrame() {
  directionalLight = gameObject().GetComponent<engine::Light>();
  if (directionalLight == nullptr) {
    engine::Log::Warning("light not found");
    return;
  }
  // Started only once a light is found, which lets ManageLight use the pointer unchecked.
  InvokeRepeating("ManageLight", kFirstStep, recallingTime);
}

void LightCycle::ManageLight() {
  float& intensity = directionalLight->intensity;
  // At 1.05 with offset 0.1, the sign flips and the next value is 0.95.
  if (intensity >= maxIntensity || intensity <= minIntensity) offset = -offset;
  intensity += offset;
}

}  // namespace game
