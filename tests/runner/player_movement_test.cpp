#include "runner/player_movement.h"

#include <optional>

#include "frontend/game_options.h"
#include "platform/physics/box_collider.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

using testing::GameSceneTest;

// She waits hidden behind the menu; these tests show her as the start of a run does, which
// creates her controller.
class RunnerTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    gm().player->SetActive(true);
  }
  PlayerMovement& runner() { return *PlayerMovement::instance; }
  engine::Animator& animator() { return *runner().playerAnimations; }
  int AnimRecords(const std::string& param, bool value) {
    int n = 0;
    for (const auto& r : sink_.OfKind("anim")) {
      n += r.value("param", "") == param && r.value("value", !value) == value ? 1 : 0;
    }
    return n;
  }
  float UnicornY() { return runner().unicorn->transform().localPosition().y; }
};

TEST_F(RunnerTest, AcceptedJumpClosesTheGateForHalfASecond) {
  runner().Jump();
  EXPECT_FALSE(runner().isNextJump);
  EXPECT_TRUE(animator().GetBool("Jump"));
  EXPECT_EQ(sink_.Count("sound", "clip", "_jumpSound"), 1);
  Seconds(0.3);
  runner().Jump();  // refused: no sound, no arc
  EXPECT_EQ(sink_.Count("sound", "clip", "_jumpSound"), 1);
  Seconds(0.25);
  EXPECT_TRUE(runner().isNextJump);
  EXPECT_FALSE(animator().GetBool("Jump"));
  runner().Jump();
  EXPECT_EQ(sink_.Count("sound", "clip", "_jumpSound"), 2);
}

TEST_F(RunnerTest, UnicornArcsOnceAndSnapsBackWhenTheFirstJumpEnds) {
  runner().unicorn->SetActive(true);
  runner().Jump();
  Seconds(0.5);
  EXPECT_NEAR(UnicornY(), runner().unicornJumpPower, 0.1f);
  Seconds(0.1);
  // The gate is open again while the unicorn is still high: clips and "Jump", but no new arc.
  const int plays = sink_.Count("anim", "clip", "jump");
  runner().Jump();
  EXPECT_EQ(sink_.Count("anim", "clip", "jump"), plays + 1);
  EXPECT_GT(UnicornY(), 0.15f);
  Seconds(0.45);  // 1.05 s after the first jump: its reset snapped the unicorn to rest
  EXPECT_EQ(runner().unicorn->transform().localPosition(), glm::vec3(0.0f));
  EXPECT_TRUE(runner().isNextJump);
  EXPECT_GE(sink_.Count("anim", "clip", "Running"), 1);
  Seconds(0.5);
  EXPECT_EQ(runner().unicorn->transform().localPosition(), glm::vec3(0.0f));
}

TEST_F(RunnerTest, EverySlideSchedulesItsOwnResets) {
  runner().Slide();
  Seconds(0.05);
  runner().Slide();
  EXPECT_EQ(sink_.Count("anim", "clip", "swipe"), 2);
  EXPECT_EQ(sink_.Count("sound", "clip", "_SlideSound"), 2);
  Seconds(0.07);  // 0.12 s after the first: only its reset ran
  EXPECT_EQ(AnimRecords("Slide", false), 1);
  Seconds(0.05);
  EXPECT_EQ(AnimRecords("Slide", false), 2);
  const int running = sink_.Count("anim", "clip", "Running");
  Seconds(0.9);
  EXPECT_EQ(sink_.Count("anim", "clip", "Running"), running + 2);
}

TEST_F(RunnerTest, ShowingTheRunnerStrikesTheDeathPoseForAMoment) {
  runner().gameObject().SetActive(false);
  runner().gameObject().SetActive(true);
  EXPECT_TRUE(animator().GetBool("Die") || animator().currentState() == "Die");
  Frames(1);
  EXPECT_EQ(animator().currentState(), "Die");
  Seconds(0.35);
  EXPECT_EQ(AnimRecords("Die", false), 2);  // once at her first show, once now
  Seconds(1.0);
  EXPECT_EQ(animator().currentState(), "Run");
}

TEST_F(RunnerTest, GameOverSetsPlayerDiedEvenWhenHidden) {
  runner().gameObject().SetActive(false);
  runner().GameOver();
  EXPECT_TRUE(gm().playerDied);
  EXPECT_EQ(sink_.Count("log", "text", "player dead"), 1);
}

TEST_F(RunnerTest, JumpLiftsTheVolumeOverAHurdleAndSlideLowersItUnderABar) {
  gm().player->SetActive(false);  // hidden again, as in the menu, for the run to show her
  StartRun();
  Seconds(4.6);
  auto* volume = runner().gameObject().GetComponentsInChildren<engine::BoxCollider>()[0];
  runner().Jump();
  Seconds(0.35);
  EXPECT_GT(volume->WorldBounds().min.y, 0.8f);
  Seconds(0.6);
  EXPECT_NEAR(volume->WorldBounds().min.y, 0.0f, 1e-4f);
  runner().Slide();
  Seconds(0.3);
  EXPECT_LT(volume->WorldBounds().max.y, 1.2f);
  Seconds(0.7);
  EXPECT_NEAR(volume->WorldBounds().max.y, 1.8f, 1e-4f);
}

TEST_F(RunnerTest, RainStopperContactStopsTheRainAtOnce) {
  runner().StartRain();
  ASSERT_TRUE(runner().rain->activeSelf());
  engine::GameObject& stopper = runtime_->scene()->CreateObject("Cloud");
  stopper.SetTag("RainStopper");
  auto& box = stopper.AddComponent<engine::BoxCollider>();
  box.isTrigger = true;
  stopper.transform().SetPosition(runner().transform().position() + glm::vec3(0, 1, 0));
  Frames(3);
  EXPECT_FALSE(runner().rain->activeSelf());
  EXPECT_GE(sink_.Count("sound", "op", "stop"), 1);
}

// The rain is heard in runs only: a rain that starts while she is hidden (the menu after a run)
// stays silent, her hiding silences one that falls, and her next show brings it back.
TEST_F(RunnerTest, TheRainIsHeardOnlyWhileSheIsInARun) {
  engine::AudioSource& sound = *runner().rainSound;
  runner().StartRain();
  EXPECT_TRUE(sound.isPlaying());
  gm().player->SetActive(false);  // an obstacle, a game over, the way back to the menu
  EXPECT_FALSE(sound.isPlaying());
  runner().StopRain();
  runner().StartRain();
  EXPECT_TRUE(runner().rain->activeSelf());
  EXPECT_FALSE(sound.isPlaying());
  gm().player->SetActive(true);
  EXPECT_TRUE(sound.isPlaying());
  runner().StopRain();
  gm().player->SetActive(false);
  gm().player->SetActive(true);
  EXPECT_FALSE(sound.isPlaying()) << "not raining";
}

// The rain's waits are whole seconds: it starts 17 to 24 s after creation (her first show),
// stops 20 to 29 s later and starts again 22 to 29 s after that.
TEST(RainCycle, WaitsAreWholeSecondsWithinTheirRanges) {
  engine::Log::SetEchoToStderr(false);
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    engine::Runtime runtime(seed);
    runtime.LoadScene(BuildGameScene());
    runtime.Frame(1.0 / 60.0);
    runtime.Frame(1.0 / 60.0);
    const double shown = runtime.time().time();
    _GameManager::Instance->player->SetActive(true);
    ASSERT_NE(PlayerMovement::instance, nullptr);
    std::vector<double> changes;
    bool raining = false;
    while (changes.size() < 3 && runtime.time().time() < shown + 100.0) {
      runtime.Frame(1.0 / 60.0);
      const bool now = PlayerMovement::instance->rain->activeSelf();
      if (now != raining) changes.push_back(runtime.time().time());
      raining = now;
    }
    ASSERT_EQ(changes.size(), 3u);
    const double waits[] = {changes[0] - shown, changes[1] - changes[0], changes[2] - changes[1]};
    const std::pair<int, int> ranges[] = {{17, 24}, {20, 29}, {22, 29}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(waits[i], std::round(waits[i]), 0.02) << i;
      EXPECT_GE(std::round(waits[i]), ranges[i].first) << i;
      EXPECT_LE(std::round(waits[i]), ranges[i].second) << i;
    }
  }
}

class SteeringTest : public RunnerTest {
 protected:
  void Tilt(glm::vec3 g) { runtime_->input().SetAcceleration(g); }
  float X() { return runner().transform().position().x; }
  static constexpr float kStep = PlayerMovement::kSteerSpeed / 60.0f;
};

TEST_F(SteeringTest, FlatPhoneKeepsHerPlaceAndTiltMovesHerAtUnitSpeed) {
  const float x0 = X();
  Seconds(1.0);
  EXPECT_FLOAT_EQ(X(), x0);
  Tilt({0.5f, 0.0f, -0.866f});  // half the reading along x: a = 0.5 after scaling to unit length
  Frames(6);
  EXPECT_NEAR(X(), x0 + 6 * 0.5f * kStep, 1e-4f);
}

TEST_F(SteeringTest, ClampAllowsOneStepBeyondTheEdgeAndPullsBackNextFrame) {
  Tilt({1.0f, 0.0f, 0.0f});
  Seconds(2.0);
  EXPECT_GT(X(), PlayerMovement::kMaxX);
  EXPECT_LE(X(), PlayerMovement::kMaxX + kStep + 1e-5f);
  Tilt({0.0f, 0.0f, -1.0f});
  Frames(1);
  EXPECT_FLOAT_EQ(X(), PlayerMovement::kMaxX);
  Tilt({-1.0f, 0.0f, 0.0f});
  Seconds(2.0);
  EXPECT_GE(X(), PlayerMovement::kMinX - kStep - 1e-5f);
  EXPECT_LT(X(), PlayerMovement::kMinX);
}

TEST_F(SteeringTest, HoldsDepthAndHeightOnlyWhileAlive) {
  engine::Transform& t = runner().transform();
  t.SetPosition({0.0f, 3.0f, -20.0f});
  Frames(1);
  EXPECT_EQ(t.position(), glm::vec3(0.0f, 0.0f, -15.0f));
  gm().isPlayerDead = true;
  t.SetPosition({0.0f, 3.0f, -20.0f});
  Frames(3);
  EXPECT_EQ(t.position(), glm::vec3(0.0f, 3.0f, -20.0f));
  gm().isPlayerDead = false;
  Frames(1);
  EXPECT_EQ(t.position(), glm::vec3(0.0f, 0.0f, -15.0f));
}

TEST_F(SteeringTest, FrozenTimeStopsSteeringAndAZeroReadingSteersNowhere) {
  Tilt({1.0f, 0.0f, 0.0f});
  runtime_->time().SetTimeScale(0.0f);
  const float x0 = X();
  Frames(10);
  EXPECT_FLOAT_EQ(X(), x0);
  runtime_->time().SetTimeScale(1.0f);
  Tilt({0.0f, 0.0f, 0.0f});
  Frames(10);
  EXPECT_FLOAT_EQ(X(), x0);
}

// Steering by taps: the fingers of each frame go into the input state as the backend gives
// them, on a 1080-pixel-wide screen.
class TapSteeringTest : public SteeringTest {
 protected:
  void SetUp() override {
    SteeringTest::SetUp();
    GameOptions::Instance->SetTapSteering(true);
  }
  struct Event {
    engine::TouchPhase phase;
    glm::vec2 at;
  };
  // One event a frame for finger 1 (none: the finger is held still).
  void Play(const std::vector<std::optional<Event>>& frames) {
    for (const auto& event : frames) {
      runtime_->input().BeginFrame();
      if (event) runtime_->input().TouchEvent(event->phase, event->at, 1);
      runtime_->Frame(kFrame);
    }
  }
  static std::vector<std::optional<Event>> Hold(glm::vec2 at, int frames) {
    std::vector<std::optional<Event>> events{Event{engine::TouchPhase::kBegan, at}};
    events.resize(static_cast<std::size_t>(frames));
    events.push_back(Event{engine::TouchPhase::kEnded, at});
    return events;
  }
  static std::vector<std::optional<Event>> Stroke(glm::vec2 from, glm::vec2 step, int moves,
                                                  int stillFirst = 0) {
    std::vector<std::optional<Event>> events{Event{engine::TouchPhase::kBegan, from}};
    events.resize(static_cast<std::size_t>(1 + stillFirst));
    for (int i = 1; i <= moves; ++i)
      events.push_back(Event{engine::TouchPhase::kMoved, from + step * static_cast<float>(i)});
    events.push_back(Event{engine::TouchPhase::kEnded, from + step * static_cast<float>(moves)});
    return events;
  }
};

TEST_F(TapSteeringTest, AHeldHalfSteersAsAFullTiltAndASwipeOrTheMiddleLineDoesNot) {
  struct Case {
    const char* name;
    std::vector<std::optional<Event>> frames;
    float steps;  // full-tilt steps to her right
  };
  const Case cases[] = {
      {"held on the left half", Hold({200, 900}, 6), -7},
      {"held on the right half", Hold({900, 300}, 6), 7},
      {"a short tap", Hold({1000, 900}, 1), 2},
      {"on the middle line", Hold({540, 900}, 6), 0},
      {"a swipe up from the left half", Stroke({200, 700}, {0, 80}, 4), 0},
      {"a swipe down from the right half", Stroke({900, 1200}, {0, -80}, 4), 0},
      {"a swipe that waits before it moves", Stroke({900, 1200}, {0, -80}, 4, 5), 0},
      {"a wobble within a tap's reach", Stroke({900, 900}, {5, 5}, 4), 6},
  };
  PlayScript(testing::kScriptedRunStart);  // a run, so that the swipes jump and slide
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runner().transform().SetPosition({0.3f, 0.0f, -15.0f});
    Frames(1);
    const float x0 = X();
    Play(c.frames);
    Frames(2);
    EXPECT_NEAR(X(), x0 + c.steps * kStep, 1e-4f);
  }
  // The swipes still jumped and slid.
  EXPECT_GE(sink_.Count("sound", "clip", "_jumpSound"), 1);
  EXPECT_GE(sink_.Count("sound", "clip", "_SlideSound"), 1);
}

TEST_F(TapSteeringTest, AHoldThatMovesLateKeepsItsSteeringAndOffTheOptionTapsDoNothing) {
  runner().transform().SetPosition({-0.7f, 0.0f, -15.0f});
  Frames(1);
  const float x0 = X();
  Play(Stroke({900, 900}, {0, 80}, 3, 30));  // held 31 frames, then moved: a hold, not a swipe
  EXPECT_NEAR(X(), x0 + 31 * kStep, 1e-4f);
  GameOptions::Instance->SetTapSteering(false);
  const float x1 = X();
  Play(Hold({900, 900}, 10));
  EXPECT_FLOAT_EQ(X(), x1);
}

TEST_F(TapSteeringTest, ATapOnAControlStaysTheControlsTap) {
  StartRun();
  Seconds(4.5);  // through the countdown
  const float x0 = X();
  PlayScript("tap PauseButton\nframes 3");
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(X(), x0);
}

}  // namespace
}  // namespace game
