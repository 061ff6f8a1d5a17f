#pragma once

#include "platform/core/random.h"

namespace game {

// The draws of the living world (herd sizes and starts, spins, throws) come from a stream of
// their own, seeded from the game's seed at each launch: scenery added to the world does not
// change which coins and power-ups a seed gives.
engine::Random& WorldRng();

}  // namespace game
