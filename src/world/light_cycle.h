#pragma once

#include "platform/core/behaviour.h"
#include "platform/render/light.h"

namespace game {

// The day light's slow pulse: from 10 s on, every `recallingTime` s the intensity moves one
// `offset` step, turning back at the bounds (a step may carry it past one by less than a step).
class LightCycle : public engine::Behaviour {
 public:
  static constexpr double kFirstStep = 10.0;

  float minIntensity = 0.0f;
  float maxIntensity = 1.0f;
  float offset = 0.1f;         // the step, its sign the way it goes
  float recallingTime = 2.0f;  // seconds between steps
  engine::Light* directionalLight = nullptr;

  const engine::OperationTable& operations() const override;
  void ManageLight();

 protected:
  // Once: finds the light of its object; without one it logs "light not found" and stops.
  void OnFirstFrame() override;
};

}  // namespace game
