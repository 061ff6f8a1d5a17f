#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/trace.h"

namespace engine {

// Sounds made from small recipes (assets/audio/clips.json) instead of recorded files.
// A recipe is a list of tones played one after another, or, for music, lines of notes played
// together. A tone: wave (sine, square, triangle, saw, noise), from and to (Hz, swept
// linearly), seconds, volume, decay (fades out over the tone). A music line: wave, volume,
// and notes such as "C5 E5 G5 -" at beat seconds each ("-" is a rest).
namespace synth {

constexpr int kRate = 44100;

// Mono samples of one recipe.
std::vector<std::int16_t> Render(const Json& recipe);

// Every recipe of a clips file, by clip name; a bad recipe is skipped with a warning.
std::map<std::string, std::vector<std::int16_t>> RenderAll(const Json& clips);

// A note name such as "A4" or "C#5" in Hz; 0 for a rest or an unknown name.
double NoteFrequency(const std::string& name);

}  // namespace synth
}  // namespace engine
