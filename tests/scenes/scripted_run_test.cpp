// A run played through the script driver, as the harness plays it, checked on its trace.
#include <gtest/gtest.h>

#include <set>

#include "platform/backend/headless/script.h"
#include "platform/backend/headless/script_driver.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

using testing::GameSceneTest;

class ScriptedRunTest : public GameSceneTest {
 protected:
  std::vector<engine::Json> Snapshots() { return sink_.OfKind("snapshot"); }
  // Reads one number from a part of a snapshot, such as the "bottom" of its "player"; the value
  // must be numeric for get<float>() to return it.
  static float Field(const engine::Json& snapshot, const char* object, const char* key) {
    return snapshot[object][key].get<float>();
  }
};

TEST_F(ScriptedRunTest, SwipesClearAHurdleAndPassUnderABarAndTiltSteers) {
  // Each snapshot falls 0.3 s after a swipe or at the end of a tilt, so it catches the move while
  // it lasts; the wait of 1 s after the jump's shot separates it from the slide.
  PlayScript(R"(press _GameManager.PlayGame
press _GameManager.NoButtononLoadingFinal
wait 10
snapshot
swipe up
wait 0.3
snapshot
wait 1
swipe down
wait 0.3
snapshot
tilt 1 0 0
wait 0.5
snapshot
tilt -1 0 0
wait 1
snapshot
)");
  const auto shots = Snapshots();
  // The shots are indexed up to 4 below, so a wrong count has to end the test here.
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_FLOAT_EQ(Field(shots[0], "player", "bottom"), 0.0f);
  EXPECT_GT(Field(shots[1], "player", "bottom"), 0.8f);  // above a low hurdle
  EXPECT_LT(Field(shots[2], "player", "top"), 1.2f);     // under a high bar
  EXPECT_NEAR(Field(shots[3], "player", "x"), 1.34f, 0.06f);
  // The tilt to -1 begins where the tilt to 1 left her, so she goes from about 1.34 to -0.75, some
  // 2.09 units across.
  EXPECT_NEAR(Field(shots[4], "player", "x"), -0.75f, 0.06f);
  // Jumping, sliding and steering leave her z alone; the run does not carry her forward along it.
  for (const auto& shot : shots) EXPECT_FLOAT_EQ(Field(shot, "player", "z"), -15.0f);
}

TEST_F(ScriptedRunTest, EverySoundOfARunIsTraced) {
  PlayScript(R"(press _GameManager.PlayGame
press _GameManager.NoButtononLoadingFinal
wait 10
swipe up
wait 1
swipe down
wait 1
press _GameManager.PauseGame
press _GameManager.ResumeGame
wait 5
press _GameManager.GameOver
press _GameManager.ReturnToMainMenu
wait 1
)");
  // A set drops order and repeats: a record with source BG_Source, op mute and clip MenuSounds
  // becomes "BG_Source mute MenuSounds", however often it is traced. Sounds beyond the expected
  // list do not fail the test.
  std::set<std::string> heard;
  for (const auto& r : sink_.OfKind("sound")) {
    heard.insert(r["source"].get<std::string>() + " " + r["op"].get<std::string>() + " " +
                 r["clip"].get<std::string>());
  }
  for (const char* expected :
       {"BG_Source replace MenuSounds", "BG_Source replace _gameplaySounds",
        "BG_Source stop _gameplaySounds", "BG_Source mute MenuSounds",
        "BG_Source unmute _gameplaySounds", "_audioSource oneshot _buttonClickSound",
        "_audioSource replace _jumpSound", "_audioSource replace _SlideSound",
        "TickAudioSource oneshot tickSound", "rainSound stop rain"}) {
    EXPECT_TRUE(heard.count(expected)) << expected;
  }
  EXPECT_FALSE(sink_.OfKind("volume").empty());
}

}  // namespace
}  // namespace game
