#pragma once

#include "platform/core/scene.h"

namespace game {

// The runner's object with her animator, clips, unicorn, rain and input, built at her check
// point. The clip values are documented in docs/content.md.
engine::GameObject& BuildRunner(engine::Scene& scene, glm::vec3 checkPoint);

// The sound manager's object with its three sources and twelve clips.
void BuildSoundManager(engine::Scene& scene);

}  // namespace game
