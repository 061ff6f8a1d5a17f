/*
 * Works out a burst of particles from its time alone and stores no particle. Play and Stop switch
 * playing_, Advance moves time_ on, and Positions computes each place as direction times speed
 * times time when asked.
 */
#include "platform/anim/particle_effect.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"

namespace engine {

namespace {

// A direction on the unit sphere for particle i of n, spread evenly (a golden-angle spiral).
glm::vec3 Direction(int i, int n) {
  const float golden = 2.39996323f;
  // Runs from pole to pole: n = 3 gives y = 1, 0, -1. A single particle gets 0, which avoids
  // dividing by n - 1 = 0.
  const float y = n > 1 ? 1.0f - 2.0f * static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
  const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
  const float a = golden * static_cast<float>(i);
  return {r * std::cos(a), y, r * std::sin(a)};
}

}  // namespace

void ParticleEffect::Play() {
  playing_ = true;
  time_ = 0.0f;
  Record("play");
}

void ParticleEffect::Stop() {
  playing_ = false;
  Record("stop");
}

void ParticleEffect::Record(std::string_view op) const {
  const std::string& name = traceName.empty() ? gameObject().name() : traceName;
  Runtime::Get().trace().Emit("effect", {{"object", name}, {"op", op}});
}

std::vector<glm::vec3> ParticleEffect::Positions() const {
  std::vector<glm::vec3> positions;
  if (!playing_) return positions;
  // A loop wraps: 2.5 s at a duration of 1 gives t = 0.5. The duration check keeps fmod from
  // returning NaN for 0.
  const float t = loop && duration > 0.0f ? std::fmod(time_, duration) : time_;
  // A negative count would turn into a huge size here.
  positions.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) positions.push_back(Direction(i, count) * speed * t);
  return positions;
}

void ParticleEffect::Advance(float deltaTime) {
  if (!playing_) return;
  time_ += deltaTime;
  if (!loop && time_ >= duration) playing_ = false;
}

}  // namespace engine
