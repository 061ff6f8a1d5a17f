#pragma once

#include "platform/core/scene.h"

namespace game {

// Figures of the living world: herd animals, lava balls, moving water, what drops from the
// trees; and the day light's pulse on the camera's light. Headless nothing draws them.
void AddWorldVisuals(engine::Scene& scene);

// Dresses an object of the world that has no figure yet; false when it is not one of them.
bool DressWorldFigure(engine::GameObject& object);

}  // namespace game
