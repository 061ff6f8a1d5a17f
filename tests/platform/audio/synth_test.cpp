/*
 * Renders sound recipes to 16-bit samples and checks them by length and by loudness within
 * stretches of time. A recipe is either a list of tones, played one after another, or a set of
 * music lines, mixed over a common beat. The last test renders the game's own recipe file and
 * looks up each clip by name.
 */
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/app/application.h"

namespace {

// The loudest sample in [from, to), cut off at the end of the samples; an empty range gives 0.
// Widening to int first keeps the absolute value of -32768 in range.
int Peak(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  int peak = 0;
  for (std::size_t i = from; i < to && i < samples.size(); ++i)
    peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  return peak;
}

TEST(Synth, NoteNamesGiveEqualTemperedFrequencies) {
  EXPECT_DOUBLE_EQ(engine::synth::NoteFrequency("A4"), 440.0);
  EXPECT_NEAR(engine::synth::NoteFrequency("C5"), 523.251, 1e-3);
  EXPECT_NEAR(engine::synth::NoteFrequency("C#5"), 554.365, 1e-3);
  EXPECT_NEAR(engine::synth::NoteFrequency("A2"), 110.0, 1e-9);
  // A rest and an unknown note letter both give 0, not an error.
  EXPECT_EQ(engine::synth::NoteFrequency("-"), 0.0);
  EXPECT_EQ(engine::synth::NoteFrequency("H4"), 0.0);
}

TEST(Synth, TonesFollowOneAnotherForTheirLengths) {
  const engine::Json recipe = {
      {"tones",
       {{{"wave", "square"}, {"from", 440}, {"seconds", 0.1}, {"volume", 0.5}},
        {{"wave", "sine"}, {"from", 0}, {"seconds", 0.1}, {"volume", 0.0}},
        {{"wave", "saw"}, {"from", 220}, {"seconds", 0.2}, {"volume", 0.5}, {"decay", true}}}}};
  const auto samples = engine::synth::Render(recipe);
  const std::size_t tenth = engine::synth::kRate / 10;
  // 0.1 + 0.1 + 0.2 s make 0.4 s, or four tenths.
  ASSERT_EQ(samples.size(), 4 * tenth);
  // Half of the 16-bit maximum 32767 is about 16383, just above this bound.
  EXPECT_GT(Peak(samples, 0, tenth), 15000);  // half volume of a square wave
  EXPECT_EQ(Peak(samples, tenth, 2 * tenth), 0);
  // A decaying tone is loud at its start and nearly silent at its end.
  EXPECT_GT(Peak(samples, 2 * tenth, 2 * tenth + tenth / 2), 10000);
  EXPECT_LT(Peak(samples, 4 * tenth - 200, 4 * tenth), 200);
}

TEST(Synth, MusicLinesPlayTogetherAndRestsAreSilent) {
  const engine::Json recipe = {{"beat", 0.1},
                               {"lines",
                                {{{"wave", "sine"}, {"volume", 0.3}, {"notes", "A4 - A4 -"}},
                                 {{"wave", "sine"}, {"volume", 0.3}, {"notes", "A3 - - -"}}}}};
  const auto samples = engine::synth::Render(recipe);
  const std::size_t beat = engine::synth::kRate / 10;
  ASSERT_EQ(samples.size(), 4 * beat);
  // Each line peaks at about 0.3 * 32767 = 9830, so only two lines added together can pass 12000;
  // one alone lies between 6000 and 12000.
  EXPECT_GT(Peak(samples, 0, beat), 12000);  // both lines at once
  EXPECT_EQ(Peak(samples, beat, 2 * beat), 0);
  EXPECT_GT(Peak(samples, 2 * beat, 3 * beat), 6000);
  EXPECT_LT(Peak(samples, 2 * beat, 3 * beat), 12000);  // one line only
}

TEST(Synth, EveryClipTheGameNamesHasARecipe) {
  std::ifstream file(engine::FindAsset("audio/clips.json"));
  ASSERT_TRUE(file) << "assets/audio/clips.json is missing";
  const auto clips = engine::synth::RenderAll(engine::Json::parse(file));
  for (const char* name :
       {"MenuSounds", "_gameplaySounds", "tickSound", "_coinsPickIp", "_objectPickUp", "_jumpSound",
        "_SlideSound", "_deathSound", "_WaterFall", "_FallScreaming", "rain", "herd",
        "_buttonClickSound", "_Running", "BearRoar"}) {
    SCOPED_TRACE(name);
    // Asserted first, because at() below would throw for a missing name.
    ASSERT_EQ(clips.count(name), 1u);
    EXPECT_GT(Peak(clips.at(name), 0, clips.at(name).size()), 1000);
  }
}

}  // namespace
