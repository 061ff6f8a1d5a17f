#pragma once

#include "platform/core/scene.h"

namespace game {

// The runner's object with her animator, clips, unicorn, rain and input, built at her check
// point. The clip values are documented in docs/content.md.
engine::GameObject& BuildRunner(engine::Scene& scene, glm::vec3 checkPoint);

// A figure of her made for the menu, standing in the meadow right of the path where the menu's
// buttons leave room; it shows while the menu does, at launch and after every run alike.
void BuildMenuFigure(engine::Scene& scene, engine::GameObject& menu);

// The sound manager's object with its three sources and twelve clips.
void BuildSoundManager(engine::Scene& scene);

}  // namespace game
