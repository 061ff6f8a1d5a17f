#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/animated.h"

namespace engine {

// A burst of particles on its object: Play starts it from time 0, Stop ends it. Each call acts
// at once and writes an `effect` trace record (object, op `play` or `stop`). The effect's time
// moves on in the animation step (7) while its object is shown; a burst that does not loop
// stops by itself once `duration` has passed (without a record: nothing asked for it).
class ParticleEffect : public Animated {
 public:
  std::string traceName;  // the field that holds this effect; "" falls back to the object's name
  int count = 24;         // particles of one burst
  float duration = 1.0f;  // seconds of one burst
  float speed = 3.0f;     // units per second outwards
  bool loop = false;

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }

  // Where the burst's particles are now, in the object's own frame. The directions are fixed
  // per particle (they draw no game randoms), so a burst looks the same every time.
  std::vector<glm::vec3> Positions() const;

  void Advance(float deltaTime) override;
  std::string_view className() const override { return "ParticleEffect"; }

 private:
  void Record(std::string_view op) const;

  bool playing_ = false;
  float time_ = 0.0f;
};

}  // namespace engine
