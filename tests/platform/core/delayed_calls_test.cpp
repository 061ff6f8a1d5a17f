/*
 * Checks calls that a behaviour queues by operation name to be made later, once or repeatedly, in
 * scaled or in real time. Each test adds a Caller to the fixture's scene, queues calls and
 * advances the frames; the operation table turns a name into a member call, which notes its name
 * and frame number. The tests then compare those notes with the due times, so an expected frame
 * number counts the frames run since the test began.
 */
#include "platform/core/delayed_calls.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "support/engine_fixture.h"

namespace {

using DelayedCalls = meadow_test::EngineFixture;

// Notes the frame of every call of its operations.
class Caller : public engine::Behaviour {
 public:
  // The table is built on the first call and shared by all Callers; its names are the ones that
  // Invoke accepts.
  const engine::OperationTable& operations() const override {
    static const auto table = engine::OperationTable::Of<Caller>(
        "Caller",
        {{"Ping", &Caller::Ping}, {"Pong", &Caller::Pong}, {"SetLevel", &Caller::SetLevel}});
    return table;
  }
  void Ping() {
    // The note comes before the hook, so a call queued by the hook can only be noted after this
    // one.
    Note("Ping", pings);
    if (onPing) onPing();
  }
  void Pong() { Note("Pong", pongs); }
  void SetLevel(int) {}

  std::vector<long long> pings;  // frames of the calls
  std::vector<long long> pongs;
  std::vector<std::string> calls;  // names, in call order
  std::function<void()> onPing;

 private:
  // Each call is noted twice: its frame in the operation's own list, its name in the list that
  // shows the order across operations.
  void Note(const char* name, std::vector<long long>& frames) {
    frames.push_back(engine::Runtime::Get().frame());
    calls.emplace_back(name);
  }
};

Caller& AddCaller(engine::Scene& scene) {
  return scene.CreateObject("caller").AddComponent<Caller>();
}

TEST_F(DelayedCalls, OnceFiresInTheFirstFrameAtOrPastItsDueTime) {
  Caller& caller = AddCaller(scene());
  caller.Invoke("Ping", 0.5);
  EXPECT_TRUE(caller.IsInvoking("Ping"));

  Tick(2.0);

  // At 60 frames a second, 0.5 s is reached in frame 30. The remaining 1.5 s of the tick show that
  // the call does not come again.
  EXPECT_EQ(caller.pings, (std::vector<long long>{30}));
  EXPECT_FALSE(caller.IsInvoking("Ping"));
}

TEST_F(DelayedCalls, RepeatingCallCarriesRemainderOver) {
  for (const int fps : {60, 50, 7, 4}) {
    SCOPED_TRACE(fps);
    // Each rate gets a new scene, so the repeating call of the previous round plays no part in
    // this one.
    runtime.LoadScene(std::make_unique<engine::Scene>("repeat"));
    Caller& caller = AddCaller(scene());
    caller.InvokeRepeating("Ping", 0.15, 0.15);
    Tick(3.0, fps);
    // 3.0 / 0.15 = 20 calls at every rate. At 4 frames a second there are only 12 frames, so some
    // must make two calls: the one at 0.5 s makes those due at 0.30 and 0.45. Counting the next
    // delay from the frame that fired would lose calls.
    EXPECT_EQ(caller.pings.size(), 20u);
    EXPECT_TRUE(caller.IsInvoking("Ping"));
  }
}

TEST_F(DelayedCalls, CallsDueInTheSameFrameRunInDueOrder) {
  Caller& caller = AddCaller(scene());
  caller.Invoke("Pong", 0.3);
  caller.Invoke("Ping", 0.2);
  caller.InvokeRepeating("Ping", 0.25, 0.1);

  // One long frame passes the due times 0.2, 0.25 and 0.3 together, while the repeat at 0.35 is
  // still ahead. Pong was queued first but is due last.
  Frames(1, 0.33);

  EXPECT_EQ(caller.calls, (std::vector<std::string>{"Ping", "Ping", "Pong"}));
}

TEST_F(DelayedCalls, CallMadeByACallWaitsForTheNextFrame) {
  Caller& caller = AddCaller(scene());
  // The zero delay makes Pong due at the moment it is queued, yet it must wait for frame 2;
  // otherwise a call that queues itself with no delay could keep a frame from ending.
  caller.onPing = [&caller] { caller.Invoke("Pong", 0.0); };
  caller.Invoke("Ping", 0.0);
  Frames(2);
  EXPECT_EQ(caller.pings, (std::vector<long long>{1}));
  EXPECT_EQ(caller.pongs, (std::vector<long long>{2}));
}

TEST_F(DelayedCalls, StallAtTimeScaleZeroWhileRealtimeRoutinesGoOn) {
  Caller& caller = AddCaller(scene());
  std::vector<long long> routineFrames;
  auto realtimeWait = [&routineFrames]() -> engine::Routine {
    co_await engine::WaitRealtime(0.5);
    routineFrames.push_back(engine::Runtime::Get().frame());
  };
  // With a scale of zero the scaled clock stands still, so only the calls and waits in real time
  // can come due.
  time().SetTimeScale(0.0f);
  caller.Invoke("Ping", 0.5);
  caller.InvokeRealtime("Pong", 0.5);
  caller.StartRoutine(realtimeWait());

  Tick(2.0);
  EXPECT_TRUE(caller.pings.empty());
  EXPECT_EQ(caller.pongs, (std::vector<long long>{30}));
  EXPECT_EQ(routineFrames, (std::vector<long long>{30}));

  time().SetTimeScale(1.0f);
  Tick(0.5);
  // 120 frames passed with the clock stopped and used up none of the delay, so the full 0.5 s, or
  // 30 frames, still follows: 120 + 30 = 150.
  EXPECT_EQ(caller.pings, (std::vector<long long>{150}));
}

TEST_F(DelayedCalls, NewCallOfTheSameNameKeepsThePendingOne) {
  Caller& caller = AddCaller(scene());
  caller.Invoke("Ping", 1.0);
  caller.Invoke("Ping", 0.5);
  Tick(2.0);
  EXPECT_EQ(caller.pings, (std::vector<long long>{30, 60}));
}

TEST_F(DelayedCalls, CancelInvokeEndsTheNamedCallsOrAll) {
  struct Case {
    std::optional<std::string> cancelled;  // none: cancel all
    std::size_t pings;
    std::size_t pongs;
  };
  // Ping is due once at 0.5 s and by repetition at 0.5 and 1.0 s, which makes three calls within
  // the 1.1 s tick. Cancelling by name must end both the single and the repeating one.
  const Case cases[] = {{"Ping", 0, 1}, {"Pong", 3, 0}, {std::nullopt, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancelled.value_or("all"));
    runtime.LoadScene(std::make_unique<engine::Scene>("cancel"));
    Caller& caller = AddCaller(scene());
    caller.Invoke("Ping", 0.5);
    caller.InvokeRepeating("Ping", 0.5, 0.5);
    caller.Invoke("Pong", 0.5);

    if (c.cancelled) caller.CancelInvoke(*c.cancelled);
    if (!c.cancelled) caller.CancelInvoke();
    Tick(1.1);

    EXPECT_EQ(caller.pings.size(), c.pings);
    EXPECT_EQ(caller.pongs.size(), c.pongs);
    // The single Ping is used up by now, so only a surviving repetition can still be pending.
    EXPECT_EQ(caller.IsInvoking("Ping"), c.pings > 0);
  }
}

TEST_F(DelayedCalls, HiddenObjectKeepsItsDelayedCalls) {
  Caller& caller = AddCaller(scene());
  caller.Invoke("Pong", 0.5);
  caller.InvokeRepeating("Ping", 0.1, 0.1);
  // Hiding the object stops its routines but not its delayed calls.
  caller.gameObject().SetActive(false);

  Tick(1.0);

  EXPECT_EQ(caller.pongs.size(), 1u);
  EXPECT_EQ(caller.pings.size(), 10u);
}

TEST_F(DelayedCalls, DestroyCancelsTheObjectsCalls) {
  Caller& caller = AddCaller(scene());
  Caller& other = AddCaller(scene());
  caller.InvokeRepeating("Ping", 0.1, 0.1);
  caller.Invoke("Pong", 1.0);
  other.Invoke("Pong", 1.0);
  Tick(0.25);
  // The calls due at 0.1 and 0.2 s have been made, so the repetition is known to be running before
  // the object is destroyed.
  ASSERT_EQ(caller.pings.size(), 2u);

  scene().Destroy(caller.gameObject());
  Tick(1.0);

  EXPECT_EQ(other.pongs.size(), 1u);
  // The other object's call has been made and the destroyed object's calls are gone, including a
  // repetition that would otherwise stay queued for good.
  EXPECT_EQ(scene().delayedCalls().size(), 0u);
}

TEST_F(DelayedCalls, UnknownOrArgumentTakingOperationIsRefusedWithALog) {
  struct Case {
    std::string name;
    std::string logged;
  };
  // The first name is not in the table; the second is, but Invoke has no argument to pass to it.
  const Case cases[] = {{"Nope", "no operation named 'Nope'"},
                        {"SetLevel", "'SetLevel' takes an int"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Caller& caller = AddCaller(scene());
    // Clearing the records keeps messages of the previous case from satisfying this one.
    sink.records.clear();

    caller.Invoke(c.name, 0.1);
    caller.InvokeRepeating(c.name, 0.1, 0.1);
    Tick(0.5);

    EXPECT_TRUE(sink.Logged({"Caller.Invoke:", c.logged}));
    EXPECT_TRUE(sink.Logged({"Caller.InvokeRepeating:", c.logged}));
    EXPECT_FALSE(caller.IsInvoking(c.name));
    EXPECT_EQ(scene().delayedCalls().size(), 0u);
  }
}

}  // namespace
