/*
 * Renders JSON recipes into 16-bit samples by adding tones into one buffer of doubles that grows
 * as needed. Tones advance a common start position, while each line starts again at sample 0, so
 * lines overlap by summing. Clamping and conversion wait until the mix is complete. Noise restarts
 * from one seed for each tone, so a recipe renders the same way each time.
 */
#include "platform/audio/synth.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/log.h"

namespace engine::synth {

namespace {

constexpr double kTau = 6.283185307179586;

// One sample of a wave at phase (in turns); noise comes from a small shift register.
double Wave(const std::string& wave, double phase, std::uint32_t& noise) {
  const double f = phase - std::floor(phase);
  if (wave == "square") return f < 0.5 ? 1.0 : -1.0;
  if (wave == "triangle") return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
  if (wave == "saw") return 2.0 * f - 1.0;
  if (wave == "noise") {
    // The register must not be zero, or these shifts would leave it zero for good.
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    return static_cast<double>(noise) / 2147483648.0 - 1.0;
  }
  return std::sin(kTau * f);
}

// Adds a tone to out from sample start; short fades at both ends keep it from clicking.
void AddTone(std::vector<double>& out, std::size_t start, const Json& tone) {
  const std::string wave = tone.value("wave", "sine");
  const double from = tone.value("from", 440.0), to = tone.value("to", from);
  const double volume = tone.value("volume", 0.5);
  const bool decay = tone.value("decay", false);
  const auto count = static_cast<std::size_t>(tone.value("seconds", 0.1) * kRate);
  if (out.size() < start + count) out.resize(start + count, 0.0);
  std::uint32_t noise = 0x2545F491u;
  double phase = 0.0;
  const double fade = 0.004 * kRate;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / std::max<std::size_t>(1, count);
    // The phase is summed step by step, so a sweep bends the pitch without a jump in the wave.
    phase += (from + (to - from) * t) / kRate;
    // The fade is 0.004 * 44100 = 176.4 samples, so a tone under about 353 samples never reaches
    // its full volume.
    double envelope = std::min({1.0, i / fade, (count - i) / fade});
    if (decay) envelope *= (1.0 - t) * (1.0 - t);
    out[start + i] += volume * envelope * Wave(wave, phase, noise);
  }
}

void AddLine(std::vector<double>& out, const Json& line, double beat) {
  std::istringstream notes(line.value("notes", std::string()));
  std::size_t at = 0;
  // One truncated step serves notes and rests alike, which keeps lines of the same beat aligned.
  const auto step = static_cast<std::size_t>(beat * kRate);
  for (std::string note; notes >> note; at += step) {
    const double hz = NoteFrequency(note);
    if (hz <= 0.0) continue;
    AddTone(out, at,
            {{"wave", line.value("wave", "triangle")},
             {"from", hz},
             {"seconds", beat * line.value("length", 0.9)},
             {"volume", line.value("volume", 0.3)},
             {"decay", line.value("decay", false)}});
  }
  // Keeps the length of rests at the end of a line, which add no samples themselves.
  if (out.size() < at) out.resize(at, 0.0);
}

}  // namespace

double NoteFrequency(const std::string& name) {
  static const std::string kLetters = "C D EF G A B";
  if (name.size() < 2 || kLetters.find(name[0]) == std::string::npos || name[0] == ' ') return 0;
  // The position in kLetters is the semitone above C, with spaces for the black keys: C is 0, E 4,
  // F 5, A 9.
  int semitone = static_cast<int>(kLetters.find(name[0]));
  std::size_t digits = 1;
  if (name[1] == '#') ++semitone, ++digits;
  if (name[1] == 'b') --semitone, ++digits;
  if (digits >= name.size() || !std::isdigit(static_cast<unsigned char>(name[digits]))) return 0;
  const int octave = name[digits] - '0';
  // A4 gives 0 and so 440 Hz; C5 gives 0 - 9 + 12 = 3, about 523.25 Hz.
  const int fromA4 = semitone - 9 + (octave - 4) * 12;
  return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

std::vector<std::int16_t> Render(const Json& recipe) {
  std::vector<double> mix;
  if (recipe.contains("tones")) {
    std::size_t at = 0;
    for (const Json& tone : recipe.at("tones")) {
      AddTone(mix, at, tone);
      // Truncated just as in AddTone, so the next tone starts where this one ends.
      at += static_cast<std::size_t>(tone.value("seconds", 0.1) * kRate);
    }
  }
  if (recipe.contains("lines")) {
    const double beat = recipe.value("beat", 0.25);
    for (const Json& line : recipe.at("lines")) AddLine(mix, line, beat);
  }
  std::vector<std::int16_t> samples(mix.size());
  std::transform(mix.begin(), mix.end(), samples.begin(), [](double v) {
    // Summed tones can pass 1.0, and a value outside the 16-bit range must not reach the cast.
    return static_cast<std::int16_t>(std::clamp(v, -1.0, 1.0) * 32767.0);
  });
  return samples;
}

std::map<std::string, std::vector<std::int16_t>> RenderAll(const Json& clips) {
  std::map<std::string, std::vector<std::int16_t>> out;
  for (const auto& [name, recipe] : clips.items()) {
    try {
      // The right side is evaluated first, so a recipe that throws leaves no empty entry under its
      // name.
      out[name] = Render(recipe);
    } catch (const std::exception& error) {
      Log::Warning(fmt::format("sound recipe '{}': {}", name, error.what()));
    }
  }
  return out;
}

}  // namespace engine::synth
