#pragma once

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace game {

// The race's objects (RunGhost): the run's sampler and ghost placer, the ghost's see-through
// figure, the flag on the path and its distance in the HUD.
void BuildRace(engine::Scene& scene, engine::GameObject& runner, engine::GameObject& hud);

}  // namespace game
