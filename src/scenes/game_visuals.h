#pragma once

#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/core/scene.h"
#include "scenes/figures.h"

namespace game {

// Recolours the figure of the princess on body (the runner's "Body", or the one sitting in the
// boat) in the look with this index; it adds and removes no renderers. An index out of range,
// or an object that is not dressed as her, logs a warning and keeps the look she has.
void DressPrincessVariant(engine::GameObject& body, int variant);
// Every figure of her in the scene (the runner's body, the boat's and the unicorn's riders, the
// menu's), for a look to dress them all.
std::vector<engine::GameObject*> PrincessFigures(engine::Scene& scene);

// Dresses the game scene for the window: the camera and its light, the world bend, figures
// of coloured shapes for the runner, the bear, the unicorn, the shield, the boat ride and the
// booster's fire, ground and scenery on the path chunk templates, a meadow under everything
// and the start of the path for the menu, and a dresser that gives pickups, obstacles and
// rides their figures as they are made. Headless nothing draws them; they change no game
// state.
void AddGameVisuals(engine::Scene& scene);

// The developer's screenshot capture.
void AddScreenShots(engine::Scene& scene);

}  // namespace game
