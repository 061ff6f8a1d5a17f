/*
 * Checks what one engine frame does as seen from outside: the order of its stages, how real time
 * turns into scaled time and fixed physics steps, and which trace records come out. Recorder
 * behaviours append "label.hook" strings to the fixture's log, the tests drive frames of a chosen
 * length, and then the log, the clock or the captured records are compared. Where setup leaves
 * entries behind, the log is cleared first, so that the comparison covers just the frames under
 * test.
 */
#include "platform/core/runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "support/engine_fixture.h"
#include "support/hook_recorder.h"

namespace {

using meadow_test::HookLog;
using meadow_test::HookRecorder;
using Runtime = meadow_test::HookFixture;

HookRecorder& AddRecorder(engine::Scene& scene, HookLog& log, const std::string& label) {
  return scene.CreateObject(label).AddComponent<HookRecorder>(log, label);
}

int CountOf(const HookLog& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// B is added after the first frame and gets no physics step here, because that stage comes before
// its OnFirstFrame. C is already marked destroyed, so the two removal hooks are all it logs.
TEST_F(Runtime, FrameRunsPhysicsFirstFrameFrameDelayedRoutinesThenRemoval) {
  HookRecorder& a = AddRecorder(scene(), log, "A");
  HookRecorder& c = AddRecorder(scene(), log, "C");
  // The coroutine reaches the captured this through the closure object, so the closure needs a
  // name that outlives each resume; a temporary lambda would leave it dangling.
  auto ticker = [this]() -> engine::Routine {
    for (;;) {
      co_await engine::NextFrame();
      log.push_back("A.routine");
    }
  };
  a.StartRoutine(ticker());
  Frames(1, 0.02);
  AddRecorder(scene(), log, "B");
  a.Invoke("Ping", 0.0);
  scene().Destroy(c.gameObject());
  log.clear();

  Frames(1, 0.02);

  const HookLog expected = {"A.OnPhysicsStep", "B.OnFirstFrame", "A.OnFrame",  "B.OnFrame",
                            "A.Ping",          "A.routine",      "C.OnHidden", "C.OnDestroyed"};
  EXPECT_EQ(log, expected);
}

TEST_F(Runtime, PhysicsStepsReadTheStepLengthAsFrameTime) {
  HookRecorder& a = AddRecorder(scene(), log, "A");
  Frames(1, 0.05);  // first frame: leaves 0.01 s in the accumulator
  log.clear();
  a.deltaTimes.clear();

  // 0.01 s left over plus 0.05 s makes 0.06 s, which is three steps of 0.02 s. The frame's own
  // 0.05 must be back before OnFrame and stay readable after the frame.
  Frames(1, 0.05);

  const HookLog expected = {"A.OnPhysicsStep", "A.OnPhysicsStep", "A.OnPhysicsStep", "A.OnFrame"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(a.deltaTimes, (std::vector<float>{0.02f, 0.02f, 0.02f, 0.05f}));
  EXPECT_FLOAT_EQ(time().deltaTime(), 0.05f);
}

TEST_F(Runtime, NoPhysicsStepRunsAtTimeScaleZero) {
  AddRecorder(scene(), log, "A");
  time().SetTimeScale(0.0f);
  // Scaled time is zero, so nothing reaches the accumulator, yet OnFrame still runs once per
  // frame.
  Frames(30, 0.05);
  EXPECT_EQ(CountOf(log, "A.OnPhysicsStep"), 0);
  EXPECT_EQ(CountOf(log, "A.OnFrame"), 30);
}

TEST_F(Runtime, PhysicsStepsFollowTheAccumulator) {
  struct Case {
    int fps;
    int windowFrames;  // frames after which the accumulator is back where it was
    int stepsPerWindow;
  };
  // At 60 fps, 6 frames last 0.1 s, which is 5 steps of 0.02 s; at 25 fps a single frame of 0.04 s
  // holds 2.
  const Case cases[] = {{60, 6, 5}, {30, 3, 5}, {50, 1, 1}, {25, 1, 2}, {120, 12, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fps);
    runtime.LoadScene(std::make_unique<engine::Scene>("steps"));
    AddRecorder(scene(), log, "A");
    Frames(1, 0.0);  // starts the behaviour without filling the accumulator
    // Twenty windows in a row show that rounding does not build up until a step slips into a
    // neighbouring window.
    for (int window = 0; window < 20; ++window) {
      log.clear();
      Frames(c.windowFrames, 1.0 / c.fps);
      ASSERT_EQ(CountOf(log, "A.OnPhysicsStep"), c.stepsPerWindow) << "window " << window;
    }
  }
}

TEST_F(Runtime, FrameTimeIsRealTimeTimesScaleCappedAtAThirdOfASecond) {
  struct Case {
    double real;
    float scale;
    double scaled;
  };
  // The last row fixes the order: 2.0 x 0.5 is 1.0, then capped to 1/3. Capping before scaling
  // would give 1/6. Unscaled and real time are not capped.
  const Case cases[] = {{0.1, 1.0f, 0.1},
                        {0.1, 0.5f, 0.05},
                        {0.1, 0.0f, 0.0},
                        {1.0, 1.0f, 1.0 / 3.0},
                        {2.0, 0.5f, 1.0 / 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.real << " x " << c.scale);
    time().SetTimeScale(c.scale);
    const double scaledBefore = time().time();
    const double realBefore = time().realtime();
    Frames(1, c.real);
    EXPECT_FLOAT_EQ(time().deltaTime(), static_cast<float>(c.scaled));
    EXPECT_FLOAT_EQ(time().unscaledDeltaTime(), static_cast<float>(c.real));
    EXPECT_NEAR(time().time() - scaledBefore, c.scaled, 1e-12);
    EXPECT_NEAR(time().realtime() - realBefore, c.real, 1e-12);
  }
}

TEST_F(Runtime, ClocksDoNotDriftOverManySmallFrames) {
  Frames(6000, 1.0 / 60.0);
  // Compared exactly on purpose: 6000 frames of 1/60 s are 100 s, and a clock that merely summed
  // rounded frame lengths could miss it.
  EXPECT_EQ(time().realtime(), 100.0);
  EXPECT_EQ(time().time(), 100.0);
}

TEST_F(Runtime, TimeScaleRecordIsWrittenOnlyOnChange) {
  Frames(2);
  // The scale is already 1, so this writes nothing, and neither does the second zero below.
  time().SetTimeScale(1.0f);
  time().SetTimeScale(0.0f);
  time().SetTimeScale(0.0f);
  Frames(1);
  time().SetTimeScale(1.0f);

  const auto records = sink.OfKind("timeScale");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["value"], 0.0);
  EXPECT_EQ(records[0]["frame"], 2);
  EXPECT_EQ(records[1]["value"], 1.0);
  EXPECT_EQ(records[1]["frame"], 3);
}

TEST_F(Runtime, LoadSceneWritesASceneRecordAndUnloadsThePreviousScene) {
  AddRecorder(scene(), log, "Old");
  Frames(1);
  log.clear();

  runtime.LoadScene(std::make_unique<engine::Scene>("game"));

  EXPECT_EQ(log, (HookLog{"Old.OnHidden", "Old.OnDestroyed"}));
  const auto records = sink.OfKind("scene");
  // The first record comes from the scene the fixture loaded.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["name"], "test");
  EXPECT_EQ(records[1]["name"], "game");
  EXPECT_EQ(scene().name(), "game");
}

TEST_F(Runtime, ASecondRuntimeIsRefused) {
  // The fixture already holds a runtime, and the death test runs the statement in a child process,
  // so the abort does not end the test run.
  EXPECT_DEATH({ engine::Runtime second; }, "second engine runtime");
}

}  // namespace
