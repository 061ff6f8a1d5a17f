#pragma once

#include <glm/glm.hpp>
#include <span>

#include "platform/core/scene.h"

namespace game {

// A look of the princess: the colours the character screen can re-dress the runner in. Her
// skin stays; the first look is her own.
struct PrincessLook {
  const char* name;
  glm::vec4 dress;   // the skirt
  glm::vec4 bodice;  // the top
  glm::vec4 hair;    // the hair and its tail down her back
  glm::vec4 crown;
};

std::span<const PrincessLook> PrincessLooks();

// Recolours the figure of the princess on body (the runner's "Body", or the one sitting in the
// boat) in the look with this index; it adds and removes no renderers. An index out of range,
// or an object that is not dressed as her, logs a warning and keeps the look she has.
void DressPrincessVariant(engine::GameObject& body, int variant);

// Dresses the game scene for the window: the camera and its light, the world bend, figures
// of coloured shapes for the runner, the bear, the unicorn, the shield, the boat ride and the
// booster's fire, ground and scenery on the path chunk templates, a meadow under everything
// and the start of the path for the menu, and a dresser that gives pickups, obstacles and
// rides their figures as they are made. Headless nothing draws them; they change no game
// state.
void AddGameVisuals(engine::Scene& scene);

// The figures above and the interface layout (scenes/interface_layout.h): what BuildGameScene
// calls once its objects exist.
void DressGameScene(engine::Scene& scene);

}  // namespace game
