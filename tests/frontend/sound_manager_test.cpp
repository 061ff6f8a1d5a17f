/*
 * Drives the sound manager of a full game scene and reads the results in two places: the recorded
 * sound trace, which tells what was asked of a source and in what order, and the live sources,
 * whose voice count and mute flag tell what holds now. The countdown tests let time run past the
 * end of the countdown before they look at the flags again.
 */
#include "frontend/sound_manager.h"

#include "support/game_scene_fixture.h"

namespace game {
namespace {

using testing::GameSceneTest;

class SoundTest : public GameSceneTest {
 protected:
  _SoundManager& sound() { return *_SoundManager::Instance; }
  std::vector<std::string> Ops(const std::string& source) {
    std::vector<std::string> ops;
    for (const auto& r : sink_.OfKind("sound")) {
      if (r["source"] == source)
        ops.push_back(r["op"].get<std::string>() + " " + r["clip"].get<std::string>());
    }
    return ops;
  }
};

TEST_F(SoundTest, CreationStartsTheMenuMusic) {
  ASSERT_FALSE(Ops("BG_Source").empty());
  EXPECT_EQ(Ops("BG_Source").front(), "replace MenuSounds");
  // Playing it again restarts it: still one voice.
  sound().MenuSound();
  EXPECT_EQ(Ops("BG_Source").back(), "replace MenuSounds");
  EXPECT_EQ(sound().BG_Source->voiceCount(), 1);
}

TEST_F(SoundTest, ReplaceCutsAndOneShotsOverlap) {
  sound().SlideSound();
  sound().JumpSound();
  EXPECT_EQ(sound()._audioSource->voiceCount(), 1);  // the jump cut the slide
  sound().CoinPickUp();
  sound().CoinPickUp();
  // The jump's voice and two coins make three: a one-shot adds a voice, where a replace leaves a
  // single one.
  EXPECT_EQ(sound()._audioSource->voiceCount(), 3);
  Seconds(0.35);  // both coins are heard in full, then end
  EXPECT_EQ(sound()._audioSource->voiceCount(), 1);
  sound().WaterFall();
  EXPECT_EQ(Ops("_audioSource").back(), "oneshot _WaterFall");
}

TEST_F(SoundTest, CountdownMutesMusicAndEffectsButTicksStayAudible) {
  // Counted before the countdown and compared after it: the muting works through the flags of the
  // sources and must leave no volume record.
  const std::size_t volumeRecords = sink_.OfKind("volume").size();
  path().StopGame();
  Timer::time->StartTimer();
  EXPECT_TRUE(sound()._audioSource->mute());
  EXPECT_TRUE(sound().BG_Source->mute());
  EXPECT_FALSE(sound().TickAudioSource->mute());
  Seconds(4.1);
  EXPECT_EQ(Ops("TickAudioSource").size(), 4u);
  EXPECT_FALSE(sound()._audioSource->mute());
  EXPECT_FALSE(sound().BG_Source->mute());
  EXPECT_EQ(sink_.OfKind("volume").size(), volumeRecords);
}

TEST_F(SoundTest, CountdownEndUnmutesWhateverTheStateBefore) {
  sound().Pause_Resume_GameplaySounds(true);
  path().StopGame();
  Timer::time->RestartWait();
  Seconds(4.1);
  EXPECT_FALSE(sound()._audioSource->mute());
  EXPECT_FALSE(sound().BG_Source->mute());
}

}  // namespace
}  // namespace game
