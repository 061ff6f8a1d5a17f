#pragma once

#include "platform/core/scene.h"

namespace game {

// Dresses the game scene for the window: the camera and its light, the world bend, figures
// of coloured shapes for the runner, the bear, the unicorn and the shield, ground and scenery
// on the path chunk templates, and a dresser that gives pickups, obstacles and rides their
// figures as they are made. Headless nothing draws them; they change no game state.
void AddGameVisuals(engine::Scene& scene);

// The figures above and the interface layout (scenes/interface_layout.h): what BuildGameScene
// calls once its objects exist.
void DressGameScene(engine::Scene& scene);

}  // namespace game
