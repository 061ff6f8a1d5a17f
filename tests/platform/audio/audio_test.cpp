/*
 * Checks that the master volume is clamped to 0 to 1, traced on every call and handed to the
 * backend, and that MakeClip keeps what it is given. The tests reach the same audio object through
 * GameAudio() and through the runtime.
 */
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/audio_clip.h"
#include "support/engine_fixture.h"

namespace {

using AudioTest = meadow_test::EngineFixture;

class VolumeBackend : public engine::AudioBackend {
 public:
  void Play(const engine::AudioSource&, const engine::AudioClip&, bool) override {}
  void Stop(const engine::AudioSource&) override {}
  void SetMute(const engine::AudioSource&, bool) override {}
  void SetMasterVolume(float volume) override { volumes.push_back(volume); }
  std::vector<float> volumes;
};

TEST_F(AudioTest, MasterVolumeIsClampedAndRecordedOnEveryCall) {
  EXPECT_FLOAT_EQ(engine::GameAudio().masterVolume(), 1.0f);
  const float calls[] = {0.0f, 0.0f, 0.3f, 1.5f, -2.0f};
  // 1.5 becomes 1.0 and -2.0 becomes 0.0; the repeated 0.0 is recorded twice.
  const std::vector<double> recorded = {0.0, 0.0, 0.3, 1.0, 0.0};
  for (float v : calls) engine::GameAudio().SetMasterVolume(v);
  const auto records = sink.OfKind("volume");
  ASSERT_EQ(records.size(), recorded.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    // An exact comparison: 0.3f simply widened to double is not 0.3, so the record must hold the
    // short decimal value.
    EXPECT_EQ(records[i]["value"].get<double>(), recorded[i]);
    EXPECT_EQ(records[i].size(), 4u);  // t, frame, kind, value
  }
  EXPECT_FLOAT_EQ(runtime.audio().masterVolume(), 0.0f);
}

TEST_F(AudioTest, BackendIsGivenTheVolumeWhenSetAndOnEveryChange) {
  engine::GameAudio().SetMasterVolume(0.5f);
  VolumeBackend backend;
  engine::GameAudio().SetBackend(&backend);
  EXPECT_EQ(engine::GameAudio().backend(), &backend);
  engine::GameAudio().SetMasterVolume(0.25f);
  // 0.5 was set before the backend was there and arrives with SetBackend; 0.25 arrives with the
  // change.
  EXPECT_EQ(backend.volumes, (std::vector<float>{0.5f, 0.25f}));
  engine::GameAudio().SetBackend(nullptr);
}

TEST(AudioClip, MakeClipKeepsNameAndLength) {
  const engine::AudioClipRef clip = engine::MakeClip("coin", 0.4f);
  EXPECT_EQ(clip->name, "coin");
  EXPECT_FLOAT_EQ(clip->length, 0.4f);
}

}  // namespace
