/*
 * Draws 32-bit words from a seeded mt19937 and maps them to ranges, drawing again when a word
 * falls outside the part that maps evenly.
 */
#include "platform/core/random.h"

namespace engine {

void Random::Seed(std::uint64_t seed) {
  seed_ = seed;
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
  engine_.seed(sequence);
}

std::uint32_t Random::Next() { return static_cast<std::uint32_t>(engine_()); }

int Random::Range(int low, int high) {
  if (high <= low) return low;
  // Widened first, since high - low can overflow an int.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  // For span 10 the limit is 4294967290, so the top six words are redrawn.
  std::uint64_t draw = Next();
  while (draw >= limit) draw = Next();
  return static_cast<int>(low + static_cast<std::int64_t>(draw % span));
}

float Random::Range(float low, float high) {
  // Steps 0 to 2^24 need 25 bits, so close to half the draws are repeated.
  std::uint32_t draw = Next() >> 7;  // 25 bits: [0, 2^25)
  while (draw > kFloatSteps) draw = Next() >> 7;
  return MapStep(draw, low, high);
}

float Random::MapStep(std::uint32_t step, float low, float high) {
  const double fraction = static_cast<double>(step) / kFloatSteps;
  return static_cast<float>(low + (static_cast<double>(high) - low) * fraction);
}

}  // namespace engine
