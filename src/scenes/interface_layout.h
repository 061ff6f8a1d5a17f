#pragma once

#include "platform/core/scene.h"

namespace game {

// Lays out the interface canvas that BuildGameScene made: every panel gets its rectangle,
// background and title, texts their places, and buttons wired by name to the operations the
// managers offer (the same ones the harness's press calls). A pause panel of its own opens
// from the pause button. Headless nothing draws it; clicks come only from the window.
void AddInterfaceLayout(engine::Scene& scene);

}  // namespace game
