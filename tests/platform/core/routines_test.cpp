/*
 * Checks coroutines that a behaviour starts and the scene's frames resume: when each kind of wait
 * ends, what ends a routine early and what an exception does. Stepper supplies the routine bodies,
 * and its notes stamp each step with the frame and both clocks in a list that the test owns. A
 * test starts routines, advances frames and then compares the notes with the handles and the
 * scene's count of routines. Tests with several cases load a new scene for each, so no routine is
 * left over from the case before.
 */
#include "platform/core/routines.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "support/engine_fixture.h"

namespace {

using Routines = meadow_test::EngineFixture;

// One noted step with the moment it ran: time follows the time scale, realtime does not.
struct Event {
  std::string what;
  long long frame;
  double time;
  double realtime;
};

using Events = std::vector<Event>;

// Drops the stamps, for tests where only the order of steps matters.
std::vector<std::string> Names(const Events& events) {
  std::vector<std::string> names;
  for (const Event& e : events) names.push_back(e.what);
  return names;
}

int Count(const Events& events, const std::string& what) {
  return static_cast<int>(
      std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.what == what; }));
}

// Owns the routines under test; they are member functions, as the game writes them. Its notes
// go to a list outside, which outlives the object.
class Stepper : public engine::Behaviour {
 public:
  explicit Stepper(Events& events) : events_(events) {}

  const engine::OperationTable& operations() const override {
    // Stepper offers no named operations, but the table still supplies the class name that the log
    // messages begin with.
    static const auto table = engine::OperationTable::Of<Stepper>("Stepper", {});
    return table;
  }

  // The parameters are taken by value because a coroutine keeps its own copies of them while
  // suspended. A reference would dangle once the caller's temporaries are gone, and the label is
  // read after the wait.
  engine::Routine WaitThenNote(engine::RoutineWait wait, std::string label) {
    Note(label + ".start");
    co_await wait;
    Note(label + ".end");
  }

  // This routine has no end of its own; it runs until it is stopped or its object is hidden or
  // destroyed. It waits first, so starting it notes nothing.
  engine::Routine Loop(std::string label) {
    for (;;) {
      co_await engine::NextFrame();
      Note(label);
    }
  }

  // Does `action` after one frame, notes, then waits again.
  engine::Routine ActThenWait(std::function<void()> action) {
    // The wait puts the action into a later frame, when the routine is resumed by the scene and no
    // longer running inside StartRoutine.
    co_await engine::NextFrame();
    action();
    Note("after action");
    co_await engine::NextFrame();
    Note("resumed again");
  }

  // With true the exception leaves the body while StartRoutine is still running it; with false it
  // comes when a frame resumes the routine.
  engine::Routine Throw(bool beforeFirstWait) {
    if (beforeFirstWait) throw std::runtime_error("boom at start");
    co_await engine::NextFrame();
    throw std::runtime_error("boom later");
  }

  std::function<void()> onFrame;  // run once, in the next OnFrame

 protected:
  void OnFrame() override {
    // The exchange empties onFrame before the call, so the function runs once even if it sets a
    // new one, and the old one stays alive until it returns.
    if (onFrame) std::exchange(onFrame, nullptr)();
  }

 private:
  void Note(std::string what) {
    engine::Runtime& r = engine::Runtime::Get();
    const engine::Time& time = r.time();
    events_.push_back({std::move(what), r.frame(), time.time(), time.realtime()});
  }

  Events& events_;
};

Stepper& AddStepper(engine::Scene& scene, Events& events) {
  return scene.CreateObject("stepper").AddComponent<Stepper>(events);
}

TEST_F(Routines, BodyRunsAtOnceUpToItsFirstWait) {
  Events events;
  Stepper& stepper = AddStepper(scene(), events);
  const engine::RoutineHandle handle =
      stepper.StartRoutine(stepper.WaitThenNote(engine::Wait(1.0), "w"));
  // No frame has run yet, so the first note can only come from StartRoutine itself.
  EXPECT_EQ(Names(events), (std::vector<std::string>{"w.start"}));
  EXPECT_TRUE(stepper.IsRoutineRunning(handle));
}

TEST_F(Routines, ScaledWaitResumesInTheFirstFrameAtOrPastItsEnd) {
  for (const int fps : {60, 7, 3}) {
    SCOPED_TRACE(fps);
    runtime.LoadScene(std::make_unique<engine::Scene>("wait"));
    Events events;
    Stepper& stepper = AddStepper(scene(), events);
    // Two frames pass first so that the start is not zero; a wait measured from the scene's
    // beginning would end too early and fail.
    Frames(2, 1.0 / fps);
    const double start = time().time();
    stepper.StartRoutine(stepper.WaitThenNote(engine::Wait(1.0), "w"));

    Tick(2.0, fps);

    ASSERT_EQ(Count(events, "w.end"), 1);
    const double resumed = events.back().time;
    // The two checks together pin down the frame: this one is at or past the end of the wait, and
    // the one before it was still short. The 1e-9 absorbs rounding, which matters at 7 frames a
    // second, where 1 s is exactly 7 frames.
    EXPECT_GE(resumed + 1e-9, start + 1.0);
    EXPECT_LT(resumed - 1.0 / fps, start + 1.0 - 1e-9);
  }
}

TEST_F(Routines, WaitNeverResumesInTheFrameItSuspended) {
  const engine::RoutineWait waits[] = {engine::Wait(0.0), engine::WaitRealtime(0.0),
                                       engine::NextFrame()};
  for (const engine::RoutineWait& wait : waits) {
    SCOPED_TRACE(static_cast<int>(wait.kind));
    runtime.LoadScene(std::make_unique<engine::Scene>("suspend"));
    Events events;
    Stepper& stepper = AddStepper(scene(), events);
    // Starting from OnFrame puts the suspension in the middle of a frame, where a wait of zero is
    // already over and could be resumed in the same frame.
    stepper.onFrame = [&stepper, wait] { stepper.StartRoutine(stepper.WaitThenNote(wait, "w")); };

    Frames(3);

    ASSERT_EQ(Names(events), (std::vector<std::string>{"w.start", "w.end"}));
    EXPECT_EQ(events[1].frame, events[0].frame + 1);
  }
}

TEST_F(Routines, NextFrameResumesOnceEveryFrame) {
  Events events;
  Stepper& stepper = AddStepper(scene(), events);
  // The routine starts after frame 1, so its three resumes fall in frames 2, 3 and 4.
  Frames(1);
  stepper.StartRoutine(stepper.Loop("tick"));
  Frames(3);
  ASSERT_EQ(Count(events, "tick"), 3);
  EXPECT_EQ(events[0].frame, 2);
  EXPECT_EQ(events[2].frame, 4);
}

TEST_F(Routines, RealtimeWaitIgnoresTimeScale) {
  for (const float scale : {0.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    runtime.LoadScene(std::make_unique<engine::Scene>("realtime"));
    Events events;
    Stepper& stepper = AddStepper(scene(), events);
    // At scale 0 the scaled wait never ends. At 0.5 its 0.5 s take 1 s of real time, which fits
    // into the 1.5 s tick.
    time().SetTimeScale(scale);
    const double start = time().realtime();
    stepper.StartRoutine(stepper.WaitThenNote(engine::WaitRealtime(0.5), "real"));
    stepper.StartRoutine(stepper.WaitThenNote(engine::Wait(0.5), "scaled"));

    Tick(1.5);

    ASSERT_EQ(Count(events, "real.end"), 1);
    const auto real = std::find_if(events.begin(), events.end(),
                                   [](const Event& e) { return e.what == "real.end"; });
    EXPECT_NEAR(real->realtime - start, 0.5, 1e-9);
    EXPECT_EQ(Count(events, "scaled.end"), scale > 0.0f ? 1 : 0);
  }
}

TEST_F(Routines, StopRoutineEndsOnlyThatRoutine) {
  Events events;
  Stepper& stepper = AddStepper(scene(), events);
  const engine::RoutineHandle stopped = stepper.StartRoutine(stepper.Loop("a"));
  const engine::RoutineHandle kept = stepper.StartRoutine(stepper.Loop("b"));
  Frames(2);

  stepper.StopRoutine(stopped);
  Frames(3);

  // Both routines ran in the first two frames; only b ran in the three that followed, which gives
  // 2 and 5.
  EXPECT_EQ(Count(events, "a"), 2);
  EXPECT_EQ(Count(events, "b"), 5);
  EXPECT_FALSE(stepper.IsRoutineRunning(stopped));
  EXPECT_TRUE(stepper.IsRoutineRunning(kept));
  // A stopped routine must also leave the scene's list, not just stay suspended in it.
  EXPECT_EQ(scene().routines().count(), 1u);
}

TEST_F(Routines, HidingOrDestroyingTheObjectEndsItsRoutines) {
  struct Case {
    const char* name;
    std::function<void(engine::GameObject&)> end;
    int resumesAfter;  // a destroyed object's routines still run until its frame ends
  };
  const Case cases[] = {
      {"hide", [](engine::GameObject& o) { o.SetActive(false); }, 0},
      {"destroy", [](engine::GameObject& o) { o.scene().Destroy(o); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime.LoadScene(std::make_unique<engine::Scene>(c.name));
    Events events;
    Stepper& stepper = AddStepper(scene(), events);
    const engine::RoutineHandle handle = stepper.StartRoutine(stepper.Loop("tick"));
    Frames(2);

    // The reference lets the test ask later whether the object still exists; the plain Stepper
    // reference cannot tell.
    const engine::ObjectRef object(&stepper.gameObject());

    c.end(*object);
    Frames(1);
    EXPECT_FALSE(scene().routines().IsRunning(handle));
    // Only the hidden object is still there to be shown again, and showing it must not bring its
    // routine back.
    if (object) object->SetActive(true);
    Frames(3);

    // Hiding ends the routine at once, so the count stays 2; the destroyed object's routine runs
    // once more in its last frame, giving 3.
    EXPECT_EQ(Count(events, "tick"), 2 + c.resumesAfter);
    EXPECT_EQ(scene().routines().count(), 0u);
  }
}

TEST_F(Routines, RoutineThatEndsItselfWhileRunningFinishesItsStepSafely) {
  struct Case {
    const char* name;
    std::function<void(Stepper&, engine::RoutineHandle)> action;
  };
  const Case cases[] = {
      {"hides its object",
       [](Stepper& s, engine::RoutineHandle) { s.gameObject().SetActive(false); }},
      {"stops itself", [](Stepper& s, engine::RoutineHandle h) { s.StopRoutine(h); }},
      {"stops all", [](Stepper& s, engine::RoutineHandle) { s.StopAllRoutines(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime.LoadScene(std::make_unique<engine::Scene>(c.name));
    Events events;
    Stepper& stepper = AddStepper(scene(), events);
    engine::RoutineHandle handle;
    // The lambda holds the handle by reference, because the handle gets its value only when
    // StartRoutine returns. The action runs a frame later and so sees the finished value.
    handle = stepper.StartRoutine(stepper.ActThenWait([&] { c.action(stepper, handle); }));

    Frames(3);

    // The step that ends the routine still runs on to its next wait, so "after action" is noted,
    // but "resumed again" is not. The coroutine's state must therefore outlive the stop until that
    // step is done.
    EXPECT_EQ(Names(events), (std::vector<std::string>{"after action"}));
    EXPECT_FALSE(stepper.IsRoutineRunning(handle));
    EXPECT_EQ(scene().routines().count(), 0u);
  }
}

TEST_F(Routines, ThrowingRoutineIsLoggedAndEnds) {
  for (const bool atStart : {true, false}) {
    SCOPED_TRACE(atStart);
    runtime.LoadScene(std::make_unique<engine::Scene>("throw"));
    sink.records.clear();
    Events events;
    Stepper& stepper = AddStepper(scene(), events);
    const engine::RoutineHandle handle = stepper.StartRoutine(stepper.Throw(atStart));
    const engine::RoutineHandle other = stepper.StartRoutine(stepper.Loop("other"));

    Frames(3);

    EXPECT_TRUE(sink.Logged({"Stepper routine threw", atStart ? "boom at start" : "boom later"}));
    EXPECT_FALSE(stepper.IsRoutineRunning(handle));
    EXPECT_TRUE(stepper.IsRoutineRunning(other));
    // A neighbour started after the failing routine still runs in all three frames, so one
    // exception does not disturb the rest.
    EXPECT_EQ(Count(events, "other"), 3);
  }
}

TEST_F(Routines, MemberRoutineKeepsItsByValueParametersAfterTheCallersTemporariesAreGone) {
  Events events;
  Stepper& stepper = AddStepper(scene(), events);
  // The labels are over 40 characters, too long for the usual in-place storage of short strings,
  // so a label kept by reference would point at freed memory. The temporaries die with each
  // statement, while the waits end only at 0.1, 0.2 and 0.3 s.
  for (int i = 0; i < 3; ++i) {
    stepper.StartRoutine(stepper.WaitThenNote(
        engine::Wait(0.1 * (i + 1)), std::string(40, static_cast<char>('a' + i)) + "-label"));
  }
  Tick(0.5);
  EXPECT_EQ(Count(events, std::string(40, 'b') + "-label.end"), 1);
  EXPECT_EQ(Count(events, std::string(40, 'c') + "-label.end"), 1);
}

TEST_F(Routines, LambdaRoutineBoundToANamedVariableSeesItsCaptures) {
  Events events;
  Stepper& stepper = AddStepper(scene(), events);
  std::vector<std::string> seen;
  const std::string word(40, 'w');
  // A lambda coroutine reaches its captures through the lambda object and does not copy them into
  // its own state. The named variable keeps that object alive until the resume; calling a
  // temporary lambda would leave the captures dangling.
  auto routine = [&seen, word]() -> engine::Routine {
    co_await engine::NextFrame();
    seen.push_back(word);
  };
  stepper.StartRoutine(routine());
  Frames(2);
  EXPECT_EQ(seen, (std::vector<std::string>{word}));
}

TEST_F(Routines, StartOnAHiddenObjectIsRefusedWithALog) {
  Events events;
  Stepper& stepper = AddStepper(scene(), events);
  stepper.gameObject().SetActive(false);
  const engine::RoutineHandle handle =
      stepper.StartRoutine(stepper.WaitThenNote(engine::NextFrame(), "w"));
  // The refusal comes before the body runs: the handle is empty and not even the start is noted.
  EXPECT_FALSE(handle);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(sink.Logged({"Stepper.StartRoutine", "hidden"}));
}

}  // namespace
