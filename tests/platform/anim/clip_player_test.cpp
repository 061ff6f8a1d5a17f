/*
 * Plays named clips on an object and checks the position they give its child. Play selects a clip
 * and sets its time to zero; the frames that follow advance it and write the sampled values. The
 * tests cover restarting, looping, switching, ending and hiding, then the trace record and log
 * entry written by Play.
 */
#include "platform/anim/clip_player.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/game_object.h"
#include "support/engine_fixture.h"

namespace {

using engine::AnimatedProperty;

// The child must be named "Model", since the tracks made by Make use that path. The two clips move
// different axes, so what one leaves behind can be told from what the other writes.
class ClipPlayerTest : public meadow_test::EngineFixture {
 protected:
  ClipPlayerTest() {
    model = &scene().CreateObject("Model", &unicorn);
    // "jump" lifts the model to 1 at 0.5 s; "Running" sways it sideways every 0.5 s.
    player.clips = {
        Make("jump", 1.0f, false, AnimatedProperty::kLocalPositionY, {{0, 0}, {0.5f, 1}, {1, 0}}),
        Make("Running", 0.5f, true, AnimatedProperty::kLocalPositionX, {{0, 0}, {0.5f, 1}})};
  }
  static engine::ClipRef Make(const char* name, float length, bool loop, AnimatedProperty p,
                              std::vector<engine::CurveKey> keys) {
    return std::make_shared<const engine::AnimationClip>(
        engine::AnimationClip{name, length, loop, {{"Model", p, {std::move(keys)}}}});
  }
  glm::vec3 modelPosition() const { return model->transform().localPosition(); }

  engine::GameObject& unicorn = scene().CreateObject("Unicorn");
  engine::GameObject* model = nullptr;
  engine::ClipPlayer& player = unicorn.AddComponent<engine::ClipPlayer>();
};

TEST_F(ClipPlayerTest, PlayRestartsTheClipFromItsStart) {
  player.Play("jump");
  Frames(2, 0.125);
  // 0.25 s is halfway to the key at 0.5 s. After the restart a single frame gives 0.25; without it
  // the third frame would give 0.75.
  EXPECT_NEAR(modelPosition().y, 0.5f, 1e-5f);
  player.Play("jump");
  EXPECT_FLOAT_EQ(player.clipTime(), 0.0f);
  Frames(1, 0.125);
  EXPECT_NEAR(modelPosition().y, 0.25f, 1e-5f);
  EXPECT_EQ(player.current(), "jump");
}

TEST_F(ClipPlayerTest, LoopingClipWrapsAndAClipThatEndsHoldsItsLastValues) {
  player.Play("Running");
  Frames(6, 0.125);  // 0.75 s: a quarter into the second sway
  EXPECT_NEAR(modelPosition().x, 0.5f, 1e-5f);
  EXPECT_TRUE(player.isPlaying());
  player.Play("jump");
  // Switching clips puts what "Running" moved back to rest.
  EXPECT_FLOAT_EQ(modelPosition().x, 0.0f);
  Frames(12, 0.125);
  EXPECT_FLOAT_EQ(modelPosition().y, 0.0f);
  // 1.5 s have passed in a clip of 1 s that does not loop.
  EXPECT_FALSE(player.isPlaying());
}

TEST_F(ClipPlayerTest, HiddenPlayerWaits) {
  player.Play("jump");
  Frames(1, 0.125);
  unicorn.SetActive(false);
  Frames(4, 0.125);
  // The four hidden frames add nothing, so the next visible one reaches 0.25 s and height 0.5.
  EXPECT_FLOAT_EQ(player.clipTime(), 0.125f);
  unicorn.SetActive(true);
  Frames(1, 0.125);
  EXPECT_NEAR(modelPosition().y, 0.5f, 1e-5f);
}

TEST_F(ClipPlayerTest, PlayWritesAnAnimRecordAndAnUnknownClipIsLogged) {
  player.Play("jump");
  player.Play("swipe");
  // An unknown name leaves the current clip in place, yet the call is still traced as a second
  // record.
  EXPECT_EQ(player.current(), "jump");
  EXPECT_TRUE(sink.Logged({"ClipPlayer.Play", "Unicorn", "swipe"}));
  const auto records = sink.OfKind("anim");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["object"], "Unicorn");
  EXPECT_EQ(records[0]["clip"], "jump");
  EXPECT_EQ(records[0]["value"], "play");
  EXPECT_EQ(records[1]["clip"], "swipe");
}

}  // namespace
