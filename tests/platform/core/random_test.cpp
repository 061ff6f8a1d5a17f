/*
 * Checks the seeded random generator: int ranges leave out their upper bound, float ranges include
 * it, and the seed alone decides the sequence. The seeds are fixed, so the draws are the same in
 * every run and a failure can be repeated.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The widest int case has four values, so each can expect about 1250 draws, and missing one by
// chance is out of the question.
constexpr int kDraws = 5000;

TEST(Random, IntRangeExcludesTheUpperBoundAndReachesEveryOtherValue) {
  struct Case {
    int low;
    int high;
  };
  const Case cases[] = {{0, 3}, {-2, 2}, {5, 6}, {-10, -7}};
  engine::Random random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
    std::set<int> seen;
    for (int i = 0; i < kDraws; ++i) {
      const int value = random.Range(c.low, c.high);
      ASSERT_GE(value, c.low);
      ASSERT_LT(value, c.high);
      seen.insert(value);
    }
    // The bounds were checked on each draw, so as many distinct values as the range is wide means
    // that none was missed: -2 to 2 gives four.
    EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low);
  }
}

TEST(Random, EmptyIntRangeReturnsItsLowBound) {
  engine::Random random(3);
  EXPECT_EQ(random.Range(5, 5), 5);
  // A reversed range counts as empty too.
  EXPECT_EQ(random.Range(5, 2), 5);
  EXPECT_EQ(random.Range(-4, -4), -4);
}

TEST(Random, FloatRangeIncludesBothBounds) {
  struct Case {
    float low;
    float high;
  };
  const Case cases[] = {{0.0f, 1.0f}, {-3.5f, 7.25f}, {-1.0f, -0.5f}, {2.0f, 2.0f}, {1e-3f, 1e6f}};
  engine::Random random(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
    // Random draws would hardly ever land on the ends, so the first and last steps are mapped
    // directly. Both must give the bound exactly, with no rounding past it.
    EXPECT_EQ(engine::Random::MapStep(0, c.low, c.high), c.low);
    EXPECT_EQ(engine::Random::MapStep(engine::Random::kFloatSteps, c.low, c.high), c.high);
    for (int i = 0; i < kDraws; ++i) {
      const float value = random.Range(c.low, c.high);
      ASSERT_GE(value, c.low);
      ASSERT_LE(value, c.high);
    }
  }
  EXPECT_EQ(engine::Random::MapStep(engine::Random::kFloatSteps / 2, 0.0f, 1.0f), 0.5f);
}

TEST(Random, FloatDrawsSpreadOverTheWholeRange) {
  engine::Random random(5);
  int low = 0;
  int high = 0;
  for (int i = 0; i < kDraws; ++i) {
    const float value = random.Value();
    low += value < 0.1f;
    high += value > 0.9f;
  }
  // About a tenth each; a draw stuck in one half would leave one of them near zero.
  EXPECT_GT(low, kDraws / 20);
  // A tenth of 5000 draws is 500; asking for more than 250 leaves ample room for chance.
  EXPECT_GT(high, kDraws / 20);
}

std::vector<double> Draws(engine::Random& random) {
  std::vector<double> values;
  for (int i = 0; i < 200; ++i) {
    // Int and float draws alternate, so the comparison covers both kinds drawn from one generator.
    values.push_back(i % 2 ? random.Range(0, 1000) : random.Range(-1.0f, 1.0f));
  }
  return values;
}

TEST(Random, SameSeedGivesTheSameSequence) {
  engine::Random first(42);
  engine::Random second(42);
  engine::Random other(43);
  const std::vector<double> sequence = Draws(first);
  EXPECT_EQ(Draws(second), sequence);
  EXPECT_NE(Draws(other), sequence);

  // This generator has already made 200 draws; seeding it again must discard that state and start
  // the sequence anew.
  other.Seed(42);
  EXPECT_EQ(other.seed(), 42u);
  EXPECT_EQ(Draws(other), sequence);
}

TEST(Random, SeedsDifferingOnlyInTheHighHalfGiveDifferentSequences) {
  engine::Random low(1);
  // Both seeds have 1 in their low 32 bits, so a generator that cut the seed to 32 bits would give
  // equal sequences.
  engine::Random high((std::uint64_t{1} << 32) | 1);
  EXPECT_NE(Draws(low), Draws(high));
}

}  // namespace
