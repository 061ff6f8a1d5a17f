#pragma once

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"

namespace game {

// The options manager and the Options screen (hidden). Made before the run manager, so that
// the screen takes the back key before the menu's quit question sees it.
void BuildOptions(engine::Scene& scene, engine::GameObject& canvas);

// The snapshot's options field.
void WriteOptionsSnapshot(engine::Json& snapshot);

}  // namespace game
