#pragma once

#include <cstdint>
#include <random>

namespace engine {

// Seeded random draws. Integer draws are uniform over [low, high) with the upper bound
// excluded; float draws are uniform over [low, high] with both bounds included. The draws are
// computed here rather than by the standard distributions so that a seed gives the same game
// on every standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  // [low, high); returns low when high <= low.
  int Range(int low, int high);
  // [low, high].
  float Range(float low, float high);
  // [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

  // A float draw is one of kFloatSteps + 1 evenly spaced values: step 0 maps to low and step
  // kFloatSteps to high. Public so that tests can pin both ends.
  static constexpr std::uint32_t kFloatSteps = 1u << 24;
  static float MapStep(std::uint32_t step, float low, float high);

 private:
  std::uint32_t Next();
  std::mt19937 engine_;
  std::uint64_t seed_ = 1;
};

}  // namespace engine
