#pragma once

#include "platform/core/scene.h"

namespace game {

// The screens whose rows are arranged otherwise when the player's text is larger (the menu's
// buttons in two columns, its top rows closer): where each box goes at 150% text. Runs last,
// over every other layout.
void AddTextSizeLayout(engine::Scene& scene);

}  // namespace game
