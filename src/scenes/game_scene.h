#pragma once

#include <memory>

#include "platform/core/scene.h"
#include "platform/core/trace.h"

namespace game {

// Builds the game scene: managers, interface panels, the runner, the bear and the path chunk
// templates. Load it with engine::Runtime::LoadScene.
std::unique_ptr<engine::Scene> BuildGameScene();

// Adds the game's fields to a snapshot record: pathSpeed, currentSpeed, chunks, isPlayerDead,
// playerDied, player, bear (and more as the game grows). Fields whose owner is not in the
// scene are left out.
void WriteGameSnapshot(engine::Json& snapshot);

// Whether a run is on with the path moving under her (not the menu, the countdown or a death).
bool PathIsMoving();

}  // namespace game
