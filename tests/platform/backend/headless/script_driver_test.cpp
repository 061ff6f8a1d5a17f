/*
 * Plays small text scripts through ScriptDriver on a headless runtime and checks their effect on
 * frames, input, behaviours, physics, interface, settings and trace. Play parses the text, runs it
 * with a new driver and returns the reason the run ended, while runtime and scene carry on from
 * one Play to the next. Behaviours defined here note what reaches them, and the sink holds the
 * records and log entries. Derived fixtures add a runner for contacts and a canvas with controls
 * for taps.
 */
#include "platform/backend/headless/script_driver.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

namespace {

using engine::Key;

// A behaviour with an operation of each argument kind, a singleton the tests set, and a log of
// what it saw in every frame.
class Probe : public engine::Behaviour {
 public:
  // Shared by all tests and not owning: a test that wants a singleton points it at its own probe,
  // and the fixture's destructor clears it.
  static Probe* Instance;

  struct FrameSeen {
    bool leftDown;
    bool leftHeld;
    glm::vec3 tilt;
  };

  const engine::OperationTable& operations() const override {
    // Built once, on the first call, and shared by all probes. The last argument is a function
    // rather than a pointer, so the singleton is looked up when needed and a change of Instance
    // between tests is seen.
    static const auto table = engine::OperationTable::Of<Probe>("Probe",
                                                                {{"Ping", &Probe::Ping},
                                                                 {"SetFlag", &Probe::SetFlag},
                                                                 {"SetCount", &Probe::SetCount},
                                                                 {"SetText", &Probe::SetText}},
                                                                [] { return Instance; });
    return table;
  }

  void Ping() { calls.push_back("Ping"); }
  void SetFlag(bool value) { calls.push_back(fmt::format("SetFlag {}", value)); }
  void SetCount(int value) { calls.push_back(fmt::format("SetCount {}", value)); }
  void SetText(std::string value) { calls.push_back("SetText " + value); }

  std::vector<std::string> calls;
  std::vector<FrameSeen> frames;
  // frames.size() is at least 1 when compared with this, so -1 means the probe does not quit.
  long long quitAtFrame = -1;

 protected:
  void OnFrame() override {
    const engine::Input& input = engine::GameInput();
    // Noted before the quit below, so the frame that asks to quit is itself among the frames seen.
    frames.push_back(
        {input.GetKeyDown(Key::kLeft), input.GetKey(Key::kLeft), input.acceleration()});
    if (static_cast<long long>(frames.size()) == quitAtFrame) engine::Application().Quit();
  }
};
Probe* Probe::Instance = nullptr;

// A class without a singleton.
class Plain : public engine::Behaviour {
 public:
  const engine::OperationTable& operations() const override {
    // No function for a singleton is given here, so a press has to find its target among the
    // behaviours in the scene.
    static const auto table = engine::OperationTable::Of<Plain>("Plain", {{"Ping", &Plain::Ping}});
    return table;
  }
  void Ping() { ++pings; }
  int pings = 0;
};

// Hears the runner's contacts.
class Catcher : public engine::Behaviour {
 public:
  std::vector<std::string> entered;

 protected:
  void OnContactEnter(const engine::Contact& contact) override {
    // Written as "<tag>/<name>" of the other object, so a test can check both at once.
    entered.push_back(contact.other->tag() + "/" + contact.other->name());
  }
};

// A negative limit means none, as the wait cases run to their end with it; 0 is a real limit that
// lets no frame run.
engine::ScriptDriverOptions Timing(int fps, double seconds = -1.0) {
  engine::ScriptDriverOptions options;
  options.fps = fps;
  options.seconds = seconds;
  return options;
}

class ScriptDriverTest : public meadow_test::EngineFixture {
 protected:
  // The probe belongs to the scene and goes with it, so the static pointer must not be left for
  // the next test.
  ~ScriptDriverTest() override { Probe::Instance = nullptr; }

  // Parses and plays the script; the test fails on a parse error.
  std::string Play(const std::string& text, engine::ScriptDriverOptions options = {}) {
    engine::ParsedScript script = engine::ParseScript(text, "test.txt");
    // The message is built only when the check fails, so error is not dereferenced when the script
    // parsed well.
    EXPECT_FALSE(script.error) << script.error->Message();
    engine::ScriptDriver driver(runtime, std::move(options));
    std::string reason = driver.Run(script.commands);
    // Counts the frames of this Play alone, as each call has its own driver; runtime.frame()
    // counts on over all of them.
    framesRun = driver.framesRun();
    return reason;
  }

  // Adds the probe as an ordinary behaviour and leaves Instance alone, so a press finds it by
  // class unless the test sets the singleton.
  Probe& AddProbe(const std::string& name = "probe") {
    return scene().CreateObject(name).AddComponent<Probe>();
  }

  long long framesRun = 0;
};

struct WaitCase {
  int fps;
  std::string script;
  long long frames;
};

TEST_F(ScriptDriverTest, WaitAndFramesRunTheRightNumberOfFramesOfOneOverFps) {
  // A wait is rounded to the nearest whole frame: 0.01 s at 60 fps is 0.6 of a frame and runs one,
  // 0.008 s is 0.48 and runs none. The last case adds up 3 + 3 + 2 = 8.
  const std::vector<WaitCase> cases = {
      {60, "wait 1", 60},   {60, "wait 0.5", 30},  {30, "wait 0.1", 3},
      {60, "wait 0.01", 1}, {60, "wait 0.008", 0}, {24, "wait 2.5", 60},
      {60, "frames 7", 7},  {60, "frames 0", 0},   {60, "frames 3\nwait 0.05\nframes 2", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} at {} fps", c.script, c.fps));
    // All cases share one runtime, so frames and time are compared as differences from here.
    const long long frameBefore = runtime.frame();
    const double timeBefore = time().realtime();
    EXPECT_EQ(Play(c.script, Timing(c.fps)), "script");
    EXPECT_EQ(framesRun, c.frames);
    EXPECT_EQ(runtime.frame() - frameBefore, c.frames);
    EXPECT_NEAR(time().realtime() - timeBefore, static_cast<double>(c.frames) / c.fps, 1e-9);
    // With no frame run, the delta time would still be the one left by an earlier case.
    if (c.frames > 0) {
      EXPECT_NEAR(time().unscaledDeltaTime(), 1.0 / c.fps, 1e-6);
    }
  }
}

TEST_F(ScriptDriverTest, KeyIsDownInTheNextFrameOnlyAndUpInTheOneAfter) {
  Probe& probe = AddProbe();
  // The keys fall in frames 3, 6 and 7. In frame 7 the key counts as newly down again although it
  // was also held in frame 6, and it is up in frame 8.
  Play("frames 2\nkey left\nframes 3\nkey left\nframes 1\nkey left\nframes 2");
  const std::vector<std::pair<bool, bool>> expected = {{false, false}, {false, false}, {true, true},
                                                       {false, false}, {false, false}, {true, true},
                                                       {true, true},   {false, false}};
  ASSERT_EQ(probe.frames.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(fmt::format("frame {}", i + 1));
    EXPECT_EQ(probe.frames[i].leftDown, expected[i].first);
    EXPECT_EQ(probe.frames[i].leftHeld, expected[i].second);
  }
}

// In the window the script's fingers go where a player's would, through the interface; the
// input state sees none of them directly.
TEST_F(ScriptDriverTest, WithATouchHookTouchesAndSwipesGoThereInScreenPixelsFromTheBottom) {
  struct Seen {
    engine::TouchPhase phase;
    glm::vec2 position;
    int finger;
    long long frame;
  };
  std::vector<Seen> seen;
  // Summed before each frame, since a touch seen in just one frame would be missed by a single
  // look at the end.
  int touchesInInput = 0;
  engine::ScriptDriverOptions options = Timing(60);
  options.touch = [&](engine::TouchPhase phase, glm::vec2 position, int finger) {
    seen.push_back({phase, position, finger, runtime.frame()});
  };
  options.beforeFrame = [&] { touchesInInput += engine::GameInput().touchCount(); };
  Play("touch begin 10 20 3\nframes 1\ntouch end 10 20 3\nframes 1\nswipe up 300 50\nframes 6",
       std::move(options));

  // The script counts y from the top and the hook from the bottom, so y 20 arrives as height - 20.
  const float height = static_cast<float>(runtime.app().screenHeight());
  const glm::vec2 centre(runtime.app().screenWidth() / 2.0f, height / 2.0f);
  using P = engine::TouchPhase;
  // The swipe starts at the screen's centre and covers 300 pixels in three moves of 100, one a
  // frame; three frames at 60 fps last 50 ms. The finger is lifted where the last move left it.
  const std::vector<std::pair<P, glm::vec2>> expected = {{P::kBegan, {10.0f, height - 20.0f}},
                                                         {P::kEnded, {10.0f, height - 20.0f}},
                                                         {P::kBegan, centre},
                                                         {P::kMoved, centre + glm::vec2(0, 100)},
                                                         {P::kMoved, centre + glm::vec2(0, 200)},
                                                         {P::kMoved, centre + glm::vec2(0, 300)},
                                                         {P::kEnded, centre + glm::vec2(0, 300)}};
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].phase, expected[i].first);
    EXPECT_NEAR(seen[i].position.x, expected[i].second.x, 1e-3);
    EXPECT_NEAR(seen[i].position.y, expected[i].second.y, 1e-3);
    // The two touch commands name finger 3; the swipe uses finger 0.
    EXPECT_EQ(seen[i].finger, i < 2 ? 3 : 0);
    // Index 2 is the start of the swipe, so the spacing of one frame is checked from its first
    // move on.
    if (i > 2) {
      EXPECT_EQ(seen[i].frame, seen[i - 1].frame + 1);  // one step a frame
    }
  }
  EXPECT_EQ(touchesInInput, 0);
}

TEST_F(ScriptDriverTest, TiltIsHeldUntilTheNextTilt) {
  Probe& probe = AddProbe();
  // The first tilt comes after frame 1 and holds for frames 2 and 3; the second is seen in frame
  // 4.
  Play("frames 1\ntilt 0.5 0.25 -1\nframes 2\ntilt 0 0 -1\nframes 1");
  ASSERT_EQ(probe.frames.size(), 4u);
  EXPECT_EQ(probe.frames[0].tilt, glm::vec3(0.0f, 0.0f, -1.0f));  // flat before any tilt
  EXPECT_EQ(probe.frames[1].tilt, glm::vec3(0.5f, 0.25f, -1.0f));
  EXPECT_EQ(probe.frames[2].tilt, glm::vec3(0.5f, 0.25f, -1.0f));
  EXPECT_EQ(probe.frames[3].tilt, glm::vec3(0.0f, 0.0f, -1.0f));
}

struct PressCase {
  std::string line;
  std::vector<std::string> calls;
};

TEST_F(ScriptDriverTest, PressPassesEachArgumentKindToTheOperation) {
  Probe& probe = AddProbe();
  Probe::Instance = &probe;
  // The operation decides how the argument is read: for SetText both 007 and true stay text, and
  // the two blanks in "hello  there" are kept. A bad int or an unknown operation calls nothing and
  // leaves a log entry instead.
  const std::vector<PressCase> cases = {
      {"press Probe.Ping", {"Ping"}},
      {"press Probe.SetFlag true", {"SetFlag true"}},
      {"press Probe.SetFlag false", {"SetFlag false"}},
      {"press Probe.SetCount -12", {"SetCount -12"}},
      {"press Probe.SetText hello  there", {"SetText hello  there"}},
      {"press Probe.SetText 007", {"SetText 007"}},
      {"press Probe.SetText true", {"SetText true"}},
      {"press Probe.SetCount abc", {}},
      {"press Probe.Nothing", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    probe.calls.clear();
    // Even a press that fails does not end the script early.
    EXPECT_EQ(Play(c.line), "script");
    EXPECT_EQ(probe.calls, c.calls);
  }
  EXPECT_TRUE(sink.Logged({"Probe.SetCount", "expected an int"}));
  EXPECT_TRUE(sink.Logged({"Probe", "no operation named 'Nothing'"}));
}

TEST_F(ScriptDriverTest, PressReachesTheSingletonBeforeAnyOtherBehaviour) {
  Probe& first = AddProbe("first");
  Probe& singleton = AddProbe("singleton");
  // Being inactive does not keep the singleton from being chosen, although another active Probe
  // was created before it.
  singleton.gameObject().SetActive(false);
  Probe::Instance = &singleton;
  Play("press Probe.Ping");
  EXPECT_TRUE(first.calls.empty());
  EXPECT_EQ(singleton.calls, std::vector<std::string>{"Ping"});
}

// Four candidates in order of creation: one on an inactive object, one disabled and two active.
// Only the first active one may be called, which rules out both calling them all and taking the
// last.
TEST_F(ScriptDriverTest, PressWithoutSingletonReachesTheFirstActiveBehaviour) {
  auto& hidden = scene().CreateObject("hidden").AddComponent<Plain>();
  hidden.gameObject().SetActive(false);
  auto& disabled = scene().CreateObject("disabled").AddComponent<Plain>();
  disabled.SetEnabled(false);
  auto& firstActive = scene().CreateObject("a").AddComponent<Plain>();
  auto& secondActive = scene().CreateObject("b").AddComponent<Plain>();
  Play("press Plain.Ping");
  EXPECT_EQ(hidden.pings, 0);
  EXPECT_EQ(disabled.pings, 0);
  EXPECT_EQ(firstActive.pings, 1);
  EXPECT_EQ(secondActive.pings, 0);
}

TEST_F(ScriptDriverTest, PressWithNoTargetLogsTheClassAndTheScriptGoesOn) {
  auto& hidden = AddProbe("hidden");
  hidden.gameObject().SetActive(false);  // no singleton set, and not active
  // The two failures are told apart in the log: no such class at all, or a class whose behaviours
  // are all inactive. The two frames afterwards show that the script went on.
  EXPECT_EQ(Play("press Nobody.Ping\npress Probe.Ping\nframes 2"), "script");
  EXPECT_EQ(framesRun, 2);
  EXPECT_TRUE(hidden.calls.empty());
  EXPECT_TRUE(sink.Logged({"press Nobody.Ping", "line 1", "no behaviour of class 'Nobody'"}));
  EXPECT_TRUE(sink.Logged({"press Probe.Ping", "line 2", "no active behaviour of class 'Probe'"}));
}

TEST_F(ScriptDriverTest, SnapshotWritesSceneTimeScaleGameFieldsAndShownPanelsInSceneOrder) {
  // Makes an object marked as a panel under its name with a leading underscore; with no parent
  // given it stands at the top of the scene.
  auto panel = [&](const std::string& name, engine::GameObject* parent = nullptr) -> auto& {
    engine::GameObject& object = scene().CreateObject(name, parent);
    object.MarkPanel("_" + name);
    return object;
  };
  panel("Menu");
  panel("Hidden").SetActive(false);
  engine::GameObject& closed = scene().CreateObject("closed");
  closed.SetActive(false);
  // Active itself but under an inactive parent, so it is not shown and must be missing from the
  // list, as must the unmarked NotAPanel.
  panel("InClosed", &closed);
  scene().CreateObject("NotAPanel");
  panel("Hud");
  time().SetTimeScale(0.5f);
  auto game = [](engine::Json& s) { s["coins"] = 5; };
  engine::ScriptDriverOptions options;
  options.gameSnapshot = game;
  Play("frames 3\nsnapshot", options);
  const auto snapshots = sink.OfKind("snapshot");
  ASSERT_EQ(snapshots.size(), 1u);
  engine::Json record = snapshots[0];
  // Three frames at 60 fps make 0.05 s; the time scale of 0.5 does not slow this time down.
  EXPECT_NEAR(record["t"].get<double>(), 3.0 / 60.0, 1e-12);
  EXPECT_GT(record["residentKb"].get<long>(), 0);
  // Time and memory were checked above and are taken out, because the rest is compared as one
  // exact text and memory use differs from run to run.
  record.erase("t");
  record.erase("residentKb");
  const engine::Json expected = {
      {"frame", 3}, {"kind", "snapshot"},          {"scene", "test"},   {"timeScale", 0.5},
      {"coins", 5}, {"panels", {"_Menu", "_Hud"}}, {"renderScale", 1.0}};
  EXPECT_EQ(record.dump(), expected.dump());  // the order of the fields too
}

TEST_F(ScriptDriverTest, SnapshotWithoutGameFieldsHoldsTheEngineFields) {
  Play("snapshot");
  const auto snapshots = sink.OfKind("snapshot");
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0]["scene"], "test");
  EXPECT_EQ(snapshots[0]["timeScale"], 1.0);
  EXPECT_EQ(snapshots[0]["panels"], engine::Json::array());
  EXPECT_GT(snapshots[0]["residentKb"].get<long>(), 0);
  EXPECT_EQ(snapshots[0]["renderScale"], 1.0);  // nothing is drawn headless
  // t, frame, kind, scene, timeScale, panels, residentKb and renderScale; the game's coins would
  // be a ninth.
  EXPECT_EQ(snapshots[0].size(), 8u);
}

TEST_F(ScriptDriverTest, QuitEndsTheScriptBeforeItsNextCommand) {
  Probe& probe = AddProbe();
  // The quit takes effect before the next command, so neither the five frames nor the snapshot
  // follow.
  EXPECT_EQ(Play("frames 2\nquit\nframes 5\nsnapshot"), "quit");
  EXPECT_EQ(framesRun, 2);
  EXPECT_EQ(probe.frames.size(), 2u);
  EXPECT_TRUE(sink.OfKind("snapshot").empty());
}

TEST_F(ScriptDriverTest, QuitDuringAFrameEndsTheRunAfterThatFrame) {
  Probe& probe = AddProbe();
  probe.quitAtFrame = 3;
  // The probe asks to quit within frame 3. That frame is finished and counted, and the other seven
  // are dropped.
  EXPECT_EQ(Play("frames 10\nsnapshot"), "quit");
  EXPECT_EQ(framesRun, 3);
  EXPECT_TRUE(sink.OfKind("snapshot").empty());
}

struct LimitCase {
  int fps;
  double seconds;
  std::string script;
  long long frames;
  std::string reason;
};

TEST_F(ScriptDriverTest, SecondsLimitCountsRealSecondsOfFramesRun) {
  // The limit cuts into a command: 1 s at 60 fps ends "wait 5" after 60 of its 300 frames. A limit
  // shorter than a frame still lets one run, while a limit of 0 stops even a command that needs no
  // frame. A limit that is not reached leaves the reason "script".
  const std::vector<LimitCase> cases = {
      {60, 1.0, "wait 5\nsnapshot", 60, "seconds"}, {30, 0.1, "frames 100", 3, "seconds"},
      {60, 0.01, "frames 5", 1, "seconds"},         {60, 2.0, "wait 1\nsnapshot", 60, "script"},
      {60, 0.0, "snapshot", 0, "seconds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} s at {} fps: {}", c.seconds, c.fps, c.script));
    // The sink is shared by all cases, so a snapshot of an earlier one would be counted again.
    sink.records.clear();
    EXPECT_EQ(Play(c.script, Timing(c.fps, c.seconds)), c.reason);
    EXPECT_EQ(framesRun, c.frames);
    EXPECT_EQ(sink.OfKind("snapshot").size(), c.reason == "script" ? 1u : 0u);
  }
}

TEST_F(ScriptDriverTest, WithoutAScriptTheRunLastsTheLimitOrNothing) {
  engine::ScriptDriver limited(runtime, Timing(60, 0.5));
  EXPECT_EQ(limited.RunWithoutScript(), "seconds");
  EXPECT_EQ(limited.framesRun(), 30);
  engine::ScriptDriver unlimited(runtime, {});
  EXPECT_EQ(unlimited.RunWithoutScript(), "script");
  EXPECT_EQ(unlimited.framesRun(), 0);
  // The second driver, with neither script nor limit, returned at once and left the runtime at the
  // 30 frames of the first.
  EXPECT_EQ(runtime.frame(), 30);
}

TEST_F(ScriptDriverTest, PrefSetWritesThroughTheSettingsStore) {
  // Committed, and so traced, at the end of the next frame.
  Play(
      "pref set Coins int 250\npref set Volume float 0.25\npref set Name string Lily May\nframes "
      "1");
  EXPECT_EQ(runtime.prefs().GetInt("Coins"), 250);
  // 0.25 is exact in binary, so the float can be compared without a tolerance, here and in the
  // trace.
  EXPECT_EQ(runtime.prefs().GetFloat("Volume"), 0.25f);
  EXPECT_EQ(runtime.prefs().GetString("Name"), "Lily May");
  const auto stores = sink.OfKind("store");
  // One record for each of the three settings, in the order in which the script set them.
  ASSERT_EQ(stores.size(), 3u);
  EXPECT_EQ(stores[1]["key"], "Volume");
  EXPECT_EQ(stores[1]["type"], "float");
  EXPECT_EQ(stores[1]["value"], 0.25);
}

class ScriptDriverContactTest : public ScriptDriverTest {
 protected:
  // The runner: a body tagged Player, scaled, with a trigger volume on a child.
  ScriptDriverContactTest() : runner(scene().CreateObject("Player")) {
    runner.SetTag("Player");
    runner.transform().SetPosition({1.0f, 0.0f, -15.0f});
    // A kinematic body is not moved by gravity or forces, so the runner stays where the test put
    // it.
    runner.AddComponent<engine::Rigidbody>().isKinematic = true;
    catcher = &runner.AddComponent<Catcher>();
    engine::GameObject& body = scene().CreateObject("body", &runner);
    body.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    auto& volume = body.AddComponent<engine::BoxCollider>();
    volume.center = {0.0f, 0.5f, 0.0f};
    volume.size = {0.5f, 1.0f, 0.25f};
    volume.isTrigger = true;
  }

  engine::GameObject& runner;
  Catcher* catcher = nullptr;
};

TEST_F(ScriptDriverContactTest, ContactPlacesATaggedTriggerOverTheRunnersVolume) {
  // The first word is the tag and all the rest is the name, blanks and brackets included.
  Play("contact Obstacle Rock (2)");
  engine::GameObject* rock = scene().Find("Rock (2)");
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->tag(), "Obstacle");
  // The volume's centre at y 0.5 is scaled by 2 to 1.0 above the runner at (1, 0, -15).
  EXPECT_EQ(rock->transform().position(), glm::vec3(1.0f, 1.0f, -15.0f));
  auto* box = rock->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger);
  // The runner's volume (0.5, 1, 0.25) times its scale of 2: the new box matches its size in the
  // world, not its local size.
  EXPECT_EQ(box->size, glm::vec3(1.0f, 2.0f, 0.5f));
  // With no name given, the tag serves as the name too.
  Play("contact Coin");
  ASSERT_NE(scene().Find("Coin"), nullptr);
  EXPECT_EQ(scene().Find("Coin")->tag(), "Coin");
}

// Needs the contact detection of the physics world: until contacts are dispatched and steps
// are counted, this test fails.
TEST_F(ScriptDriverContactTest, ContactEntersAtTheNextPhysicsStepAndIsGoneAfterwards) {
  Play("contact Coin\nframes 2");
  EXPECT_EQ(catcher->entered, std::vector<std::string>{"Coin/Coin"});
  // These further frames would bring a second entry if the object were still there and touched the
  // runner anew.
  Play("frames 2");
  EXPECT_EQ(scene().Find("Coin"), nullptr);
  EXPECT_EQ(catcher->entered.size(), 1u);
}

TEST_F(ScriptDriverContactTest, ContactWaitsForAPhysicsStepWhileTimeIsFrozen) {
  // Frames still run at a time scale of 0, but no physics step does, so the object has to wait
  // instead of being removed after a number of frames.
  time().SetTimeScale(0.0f);
  Play("contact Coin\nframes 5");
  EXPECT_NE(scene().Find("Coin"), nullptr);
  EXPECT_TRUE(catcher->entered.empty());
}

TEST_F(ScriptDriverTest, ContactWithoutARunnerLogsAndTheScriptGoesOn) {
  EXPECT_EQ(Play("contact Coin\nframes 1"), "script");
  EXPECT_EQ(framesRun, 1);
  // Without a runner there is no place to put the object, so none is left behind in the scene.
  EXPECT_EQ(scene().Find("Coin"), nullptr);
  EXPECT_TRUE(sink.Logged({"contact Coin", "line 1", "no active object tagged 'Player'"}));
}

// A canvas with one button bound to Probe.Ping at the screen's upper half, and a toggle.
class ScriptDriverTapTest : public ScriptDriverTest {
 protected:
  ScriptDriverTapTest() : probe(AddProbe()) {
    Probe::Instance = &probe;
    // Must exist before the calls of Element below, which hang their objects under it.
    canvas = &scene().CreateObject("Canvas");
    buttonObject = &Element("PlayButton", {0.5f, 0.75f});
    button = &buttonObject->AddComponent<engine::Button>();
    // Class, operation and an empty argument; for the toggle, the state after the tap is passed
    // instead.
    button->onClick = {"Probe", "Ping", {}};
    toggleObject = &Element("SoundToggle", {0.5f, 0.25f});
    toggle = &toggleObject->AddComponent<engine::Toggle>();
    toggle->onChange = {"Probe", "SetFlag", {}};
  }

  engine::GameObject& Element(const std::string& name, glm::vec2 anchor) {
    engine::GameObject& object = scene().CreateObject(name, canvas);
    auto& rt = object.AddComponent<engine::RectTransform>();
    // Both anchors at one point make the size come from the offsets alone: a box of 300 by 120
    // centred on that point. The anchor's y runs from the bottom, so 0.75 lies in the upper half.
    rt.anchorMin = rt.anchorMax = anchor;
    rt.offsetMin = {-150.0f, -60.0f};
    rt.offsetMax = {150.0f, 60.0f};
    return object;
  }

  // Every control shown and interactable again.
 public:
  void Restore() {
    canvas->SetActive(true);
    buttonObject->SetActive(true);
    button->interactable = toggle->interactable = true;
    // The group is there only once the case that adds it has run; it then stays on the canvas and
    // has to be switched on again.
    if (auto* group = canvas->GetComponent<engine::CanvasGroup>()) group->interactable = true;
  }

  // Public because the set-up functions of RefusedTap reach these members through a reference to
  // this class, which protected access would not allow.
  Probe& probe;
  engine::GameObject* canvas = nullptr;
  engine::GameObject* buttonObject = nullptr;
  engine::Button* button = nullptr;
  engine::GameObject* toggleObject = nullptr;
  engine::Toggle* toggle = nullptr;
};

TEST_F(ScriptDriverTapTest, TapRunsTheControlsBindingsOnceInTheNextFrames) {
  engine::GameObject& panel = scene().CreateObject("Panel");
  panel.SetActive(false);
  // The button also has a panel to show, which must stay hidden until the tap is complete.
  button->show = &panel;
  Play("tap PlayButton\nframes 1");
  EXPECT_TRUE(probe.calls.empty());  // down in the next frame, not yet up
  EXPECT_FALSE(panel.activeSelf());
  // The earlier tap ended its run with the finger still down. This one is given the two frames it
  // needs, down and then up, and Ping is still called just once.
  Play("tap PlayButton\nframes 2\ntap SoundToggle\nframes 2");
  // The toggle starts switched on, so the tap turns it off and passes false.
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"Ping", "SetFlag false"}));
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_FALSE(toggle->isOn);
  EXPECT_TRUE(sink.LogTexts().empty());
}

// The finger lands where the control is drawn: something drawn over it takes the tap instead.
TEST_F(ScriptDriverTapTest, ACoveredControlGetsNothing) {
  engine::GameObject& cover = scene().CreateObject("Cover", canvas);
  cover.AddComponent<engine::Image>();  // fills the canvas, drawn after the button
  Play("tap PlayButton\nframes 3");
  EXPECT_TRUE(probe.calls.empty());
  cover.SetActive(false);
  Play("tap PlayButton\nframes 3");
  // The same tap works once the cover is hidden, so it was the cover that took the first one.
  EXPECT_EQ(probe.calls, std::vector<std::string>{"Ping"});
}

struct RefusedTap {
  std::string name;
  // Run after Restore and before the tap, to bring about the state that the case is about.
  std::function<void(ScriptDriverTapTest&)> setUp;
  std::string logged;
  std::string level;
};

TEST_F(ScriptDriverTapTest, AHiddenOrDisabledControlDoesNothingAndAnUnknownNameIsAnError) {
  using T = ScriptDriverTapTest;
  // A control that exists but can't be used now gives a warning; a name that can't be tapped at
  // all, unknown or not a control, gives an error.
  const std::vector<RefusedTap> cases = {
      {"PlayButton", [](T& t) { t.buttonObject->SetActive(false); }, "not shown", "warning"},
      {"PlayButton", [](T& t) { t.canvas->SetActive(false); }, "not shown", "warning"},
      {"PlayButton", [](T& t) { t.button->interactable = false; }, "not interactable", "warning"},
      {"SoundToggle", [](T& t) { t.toggle->interactable = false; }, "not interactable", "warning"},
      {"PlayButton",
       [](T& t) { t.canvas->AddComponent<engine::CanvasGroup>().interactable = false; },
       "not interactable", "warning"},
      {"Nobody", [](T&) {}, "no object of that name", "error"},
      {"Canvas", [](T&) {}, "not a button, toggle, slider or scroll view", "error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.logged);
    // Undoes what the previous case hid or disabled, so that each refusal has a single cause.
    Restore();
    c.setUp(*this);
    sink.records.clear();
    EXPECT_EQ(Play("tap " + c.name + "\nframes 3"), "script");
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_TRUE(toggle->isOn);
    // Exactly one entry: the refused tap must not be reported again in the frames that follow.
    ASSERT_EQ(sink.OfKind("log").size(), 1u);
    const engine::Json record = sink.OfKind("log")[0];
    EXPECT_NE(record["text"].get<std::string>().find(c.logged), std::string::npos);
    EXPECT_NE(record["text"].get<std::string>().find("line 1"), std::string::npos);
    EXPECT_EQ(record.value("level", ""), c.level);
  }
}

// In the window the tap is a finger on the device input, which works the interface there.
TEST_F(ScriptDriverTapTest, WithATouchHookTheTapIsAFingerAtTheControlsCentre) {
  std::vector<std::pair<engine::TouchPhase, glm::vec2>> seen;
  engine::ScriptDriverOptions options;
  options.touch = [&](engine::TouchPhase phase, glm::vec2 position, int) {
    seen.emplace_back(phase, position);
  };
  Play("tap PlayButton\nframes 3", std::move(options));
  // The button's anchor (0.5, 0.75) as a share of the screen, with y from the bottom; its offsets
  // are symmetric, so the anchor is also its centre.
  const glm::vec2 centre(runtime.app().screenWidth() * 0.5f, runtime.app().screenHeight() * 0.75f);
  // One touch down and one up, with no move between them.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, engine::TouchPhase::kBegan);
  EXPECT_EQ(seen[1].first, engine::TouchPhase::kEnded);
  for (const auto& [phase, position] : seen) {
    EXPECT_NEAR(position.x, centre.x, 1e-3);
    EXPECT_NEAR(position.y, centre.y, 1e-3);
  }
  EXPECT_TRUE(probe.calls.empty());  // the hook, not the driver, works the interface
}

TEST_F(ScriptDriverTest, NetworkSetsTheReachabilityThePlatformReports) {
  EXPECT_FALSE(runtime.app().networkReachable());  // no test reaches out by itself
  Play("network on");
  // The setting outlives the Play that made it, until the next network command changes it.
  EXPECT_TRUE(runtime.app().networkReachable());
  Play("network off");
  EXPECT_FALSE(runtime.app().networkReachable());
}

}  // namespace
