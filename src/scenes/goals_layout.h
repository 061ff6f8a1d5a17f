#pragma once

#include "platform/core/scene.h"
#include "platform/core/trace.h"

namespace game {

class _GameManager;

// The objectives and the daily challenge with their scene content: the objectives screen
// (opened from the menu), the slots of the game-over objectives panel, the daily-challenge
// area on the menu with its clock and reward button, and the completion popup.
void BuildGoals(engine::Scene& scene, engine::GameObject& canvas, const _GameManager& gm);

// The snapshot fields objectives (completed indexes, ascending) and daily
// (currentChallenge, isChallengeComplete, day), when their managers are in the scene.
void WriteGoalsSnapshot(engine::Json& snapshot);

}  // namespace game
