/*
 * Plays a burst of particles and checks its running time, the particle positions and the trace of
 * its operations. Play starts the clock at zero, and the distance from the centre is that time
 * multiplied by the speed. A burst ends after its duration, while a looping effect wraps round and
 * goes on.
 */
#include "platform/anim/particle_effect.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "support/engine_fixture.h"

namespace {

class ParticleEffectTest : public meadow_test::EngineFixture {
 protected:
  ParticleEffectTest() {
    effect.traceName = "_Star";
    effect.duration = 1.0f;
    effect.speed = 2.0f;
    effect.count = 8;
  }
  std::vector<std::string> Ops() const {
    std::vector<std::string> ops;
    for (const auto& r : sink.OfKind("effect")) {
      // Records carry the trace name, not the object's name "Stars".
      EXPECT_EQ(r["object"], "_Star");
      ops.push_back(r["op"]);
    }
    return ops;
  }

  engine::GameObject& object = scene().CreateObject("Stars");
  engine::ParticleEffect& effect = object.AddComponent<engine::ParticleEffect>();
};

TEST_F(ParticleEffectTest, PlayAndStopAreTracedAndABurstEndsByItself) {
  effect.Play();
  EXPECT_TRUE(effect.isPlaying());
  Tick(0.5);
  EXPECT_TRUE(effect.isPlaying());
  Tick(0.55);
  EXPECT_FALSE(effect.isPlaying());
  effect.Play();
  effect.Stop();
  EXPECT_FALSE(effect.isPlaying());
  // The first burst ran out after 1.05 s of its 1 s and left no record; "stop" comes from the
  // explicit call.
  EXPECT_EQ(Ops(), (std::vector<std::string>{"play", "play", "stop"}));
}

TEST_F(ParticleEffectTest, ParticlesSpreadOutwardsWithTimeAndPlayRestartsThem) {
  EXPECT_TRUE(effect.Positions().empty());  // not playing
  effect.Play();
  Tick(0.5);
  const auto half = effect.Positions();
  ASSERT_EQ(half.size(), 8u);
  for (const glm::vec3& p : half) EXPECT_NEAR(glm::length(p), effect.time() * 2.0f, 1e-4f);
  effect.Play();
  EXPECT_FLOAT_EQ(effect.time(), 0.0f);
  for (const glm::vec3& p : effect.Positions()) EXPECT_FLOAT_EQ(glm::length(p), 0.0f);
}

TEST_F(ParticleEffectTest, HiddenEffectWaitsAndALoopingOneGoesOn) {
  effect.loop = true;
  effect.Play();
  object.SetActive(false);
  Tick(2.0);
  EXPECT_FLOAT_EQ(effect.time(), 0.0f);
  object.SetActive(true);
  Tick(2.5);
  EXPECT_TRUE(effect.isPlaying());
  // Without wrapping, 2.5 s at speed 2 would put the particles 5 away; one burst of 1 s reaches 2
  // at most.
  EXPECT_LT(glm::length(effect.Positions().front()), 2.0f);  // wrapped into one burst
}

}  // namespace
