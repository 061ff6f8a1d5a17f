#pragma once

#include <cstdint>

#include "platform/core/random.h"

namespace game {

// The draws of the living world (herd sizes and starts, spins, throws) come from a stream of
// their own, seeded from the game's seed at each launch: scenery added to the world does not
// change which coins and power-ups a seed gives.
engine::Random& WorldRng();

// The draws of the path (which chunk comes next, which coin group and power-up it carries)
// come from a stream of their own, seeded at each run's start with the run's path seed: the
// path depends on that seed alone, not on what she does, so a race on a recorded run's seed
// meets the same path.
engine::Random& PathRng();
void SeedPath(std::uint64_t pathSeed);
// The path seed of the launch's next run: the game's seed and how many runs came before.
std::uint64_t NextPathSeed();

}  // namespace game
