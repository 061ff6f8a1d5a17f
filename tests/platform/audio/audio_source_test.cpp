/*
 * Checks how an AudioSource counts its voices, what it writes to the trace and what it passes on
 * to the audio backend. The fixture gives each test a source with a clip and a trace name; frames
 * run by Tick move the real time on which voices end. Results are read as "sound" records from the
 * sink or, in the last test, as calls noted by a recording backend.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "support/engine_fixture.h"

namespace {

// Notes every call as "<op> <source> [<clip>]".
class RecordingBackend : public engine::AudioBackend {
 public:
  void Play(const engine::AudioSource& s, const engine::AudioClip& c, bool oneShot) override {
    calls.push_back((oneShot ? "oneshot " : "play ") + s.nameInTrace() + " " + c.name);
  }
  void Stop(const engine::AudioSource& s) override { calls.push_back("stop " + s.nameInTrace()); }
  void SetMute(const engine::AudioSource& s, bool muted) override {
    calls.push_back((muted ? "mute " : "unmute ") + s.nameInTrace());
  }
  void SetMasterVolume(float volume) override { volumes.push_back(volume); }

  std::vector<std::string> calls;
  std::vector<float> volumes;
};

class AudioSourceTest : public meadow_test::EngineFixture {
 protected:
  // The members are initialised in the order they are declared, before this body runs, so source
  // already exists on holder and music is already made.
  AudioSourceTest() {
    source.traceName = "BG_Source";
    source.clip = music;
  }
  // The sound records as "<source> <clip> <op>".
  std::vector<std::string> SoundRecords() const {
    std::vector<std::string> out;
    for (const auto& r : sink.OfKind("sound")) {
      out.push_back(r["source"].get<std::string>() + " " + r["clip"].get<std::string>() + " " +
                    r["op"].get<std::string>());
    }
    return out;
  }

  engine::AudioClipRef music = engine::MakeClip("menu", 10.0f);
  engine::AudioClipRef coin = engine::MakeClip("coin", 0.5f);
  engine::GameObject& holder = scene().CreateObject("SoundManager");
  engine::AudioSource& source = holder.AddComponent<engine::AudioSource>();
};

using Strings = std::vector<std::string>;

TEST_F(AudioSourceTest, ReplaceCutsEveryVoiceOfTheSource) {
  source.Play();
  source.PlayOneShot(coin);
  EXPECT_EQ(source.voiceCount(), 2);
  source.PlayClip(engine::MakeClip("game", 10.0f));
  // Play and PlayOneShot had left two voices; PlayClip ends both and starts its own, so one
  // remains.
  EXPECT_EQ(source.voiceCount(), 1);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(SoundRecords(), (Strings{"BG_Source menu replace", "BG_Source coin oneshot",
                                     "BG_Source game replace"}));
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnRealTime) {
  source.clip = nullptr;
  source.PlayOneShot(coin);
  Tick(0.25);
  source.PlayOneShot(coin);
  EXPECT_EQ(source.voiceCount(), 2);
  EXPECT_FALSE(source.isPlaying());  // one-shots are not the source's own clip
  // A pause does not hold them: the first ends at 0.5 s of real time, the second at 0.75 s.
  time().SetTimeScale(0.0f);
  // Now at 0.60 s: the first coin ended at 0.5 s, the second runs from 0.25 s to 0.75 s. The next
  // Tick reaches 0.85 s, past both.
  Tick(0.35);
  EXPECT_EQ(source.voiceCount(), 1);
  Tick(0.25);
  EXPECT_EQ(source.voiceCount(), 0);
}

TEST_F(AudioSourceTest, LoopingReplaceVoiceNeverEnds) {
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    source.loop = loop;
    source.PlayClip(coin);
    // Six times the 0.5 s length of the clip, so a voice that does not loop has surely ended. The
    // second pass also shows that PlayClip replaces the voice still looping from the first.
    Tick(3.0);
    EXPECT_EQ(source.isPlaying(), loop);
    EXPECT_EQ(source.voiceCount(), loop ? 1 : 0);
  }
}

TEST_F(AudioSourceTest, MuteKeepsVoicesRunningAndIsTracedOnEveryCall) {
  source.Play();
  source.PlayOneShot(coin);
  source.SetMute(true);
  source.SetMute(true);
  EXPECT_TRUE(source.mute());
  EXPECT_EQ(source.voiceCount(), 2);
  source.SetMute(false);
  EXPECT_FALSE(source.mute());
  EXPECT_EQ(source.voiceCount(), 2);
  const Strings records = SoundRecords();
  // Skips the records of Play and PlayOneShot. The repeated mute is recorded again although it
  // changes nothing.
  EXPECT_EQ(Strings(records.begin() + 2, records.end()),
            (Strings{"BG_Source menu mute", "BG_Source menu mute", "BG_Source menu unmute"}));
}

TEST_F(AudioSourceTest, StopEndsEveryVoiceAndNamesTheSourcesClip) {
  source.Play();
  source.PlayOneShot(coin);
  source.Stop();
  EXPECT_EQ(source.voiceCount(), 0);
  EXPECT_FALSE(source.isPlaying());
  // Without a trace name the object's name is used; without a clip the clip is "".
  auto& bare = scene().CreateObject("Princess").AddComponent<engine::AudioSource>();
  // The empty clip name leaves two blanks between source and op in the expected "Princess  stop".
  bare.Stop();
  bare.SetMute(true);
  const Strings records = SoundRecords();
  EXPECT_EQ(Strings(records.begin() + 2, records.end()),
            (Strings{"BG_Source menu stop", "Princess  stop", "Princess  mute"}));
}

TEST_F(AudioSourceTest, PlayWithoutAClipIsLoggedAndSoundsNothing) {
  source.clip = nullptr;
  source.Play();
  source.PlayOneShot(nullptr);
  EXPECT_EQ(source.voiceCount(), 0);
  EXPECT_TRUE(SoundRecords().empty());
  // A call without a clip leaves a log entry naming the call and the source instead of a sound
  // record.
  EXPECT_TRUE(sink.Logged({"AudioSource.Play", "BG_Source"}));
  EXPECT_TRUE(sink.Logged({"AudioSource.PlayOneShot", "BG_Source"}));
}

TEST_F(AudioSourceTest, EveryActionReachesTheBackend) {
  RecordingBackend backend;
  engine::GameAudio().SetBackend(&backend);
  source.Play();
  source.PlayOneShot(coin);
  source.SetMute(true);
  source.Stop();
  // A destroyed source that still sounds is stopped quietly.
  source.Play();
  scene().Destroy(holder);
  Frames(1);
  // Six calls but five records: the stop caused by destroying the holder reaches the backend
  // without being traced.
  EXPECT_EQ(backend.calls,
            (Strings{"play BG_Source menu", "oneshot BG_Source coin", "mute BG_Source",
                     "stop BG_Source", "play BG_Source menu", "stop BG_Source"}));
  EXPECT_EQ(SoundRecords().size(), 5u);
  // The backend is a local object and the audio keeps a pointer to it, so it must be taken out
  // before the test ends.
  engine::GameAudio().SetBackend(nullptr);
}

}  // namespace
