/*
 * Checks the life of scene objects through the order of their hooks: creation, showing and hiding,
 * starting on a frame, throwing, destruction and lookup. Creation, show and hide hooks run inside
 * the call that causes them, while first-frame hooks and removal wait for a frame, so most tests
 * make a change, read the log, run frames and read it again. Destroying an object just marks it
 * and its children; the end of the frame takes them out. Tests that are not about physics filter
 * those steps out of the log, as their number depends on the frame length.
 */
#include "platform/core/scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/object_template.h"
#include "support/engine_fixture.h"
#include "support/hook_recorder.h"

namespace {

using meadow_test::HookLog;
using meadow_test::HookRecorder;
using meadow_test::Omit;
using Scene = meadow_test::HookFixture;

// In a loaded scene the recorder's OnCreate and OnShown are logged before this returns, so callers
// that want a clean log clear it afterwards.
engine::GameObject& MakeRecorded(engine::Scene& scene, HookLog& log, const std::string& name,
                                 engine::GameObject* parent = nullptr) {
  engine::GameObject& object = scene.CreateObject(name, parent);
  object.AddComponent<HookRecorder>(log, name);
  return object;
}

// The recipe keeps a reference to the log but its own copy of the name, so the log must outlive
// every use of the recipe.
engine::ObjectTemplate RecordedTemplate(HookLog& log, const std::string& name) {
  engine::ObjectTemplate recipe;
  recipe.name = name;
  recipe.build = [&log, name](engine::GameObject& o) { o.AddComponent<HookRecorder>(log, name); };
  return recipe;
}

// Lifecycle

TEST_F(Scene, CreationHookRunsAtOnceInsideAddComponentOnAnActiveObject) {
  MakeRecorded(scene(), log, "A");
  EXPECT_EQ(log, (HookLog{"A.OnCreate", "A.OnShown"}));
}

TEST_F(Scene, InstantiateRunsCreationHooksOnceTheWholeObjectIsBuilt) {
  // Starts at a value the build step cannot produce, so the check for 0 also fails if the build
  // never ran.
  std::size_t hooksDuringBuild = 99;
  engine::ObjectTemplate recipe;
  recipe.name = "P";
  recipe.position = {1.0f, 2.0f, 3.0f};
  recipe.build = [&](engine::GameObject& o) {
    o.AddComponent<HookRecorder>(log, "P");
    // On its own this call would run the child's hooks at once; inside a build they are held back
    // until the whole object stands, then run parent first.
    MakeRecorded(o.scene(), log, "C", &o);
    hooksDuringBuild = log.size();
  };
  engine::GameObject& parent = MakeRecorded(scene(), log, "Root");
  log.clear();

  engine::GameObject& made = scene().Instantiate(recipe, &parent);

  EXPECT_EQ(hooksDuringBuild, 0u);
  EXPECT_EQ(log, (HookLog{"P.OnCreate", "P.OnShown", "C.OnCreate", "C.OnShown"}));
  EXPECT_EQ(made.transform().parent(), &parent.transform());
  EXPECT_EQ(made.transform().localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(Scene, ObjectsBuiltBeforeLoadingAreCreatedAtLoadScene) {
  // A scene that is not loaded yet runs no hooks. Loading it then works through the objects in
  // creation order, with both hooks of one object before those of the next.
  auto next = std::make_unique<engine::Scene>("next");
  MakeRecorded(*next, log, "A");
  MakeRecorded(*next, log, "B");
  EXPECT_TRUE(log.empty());

  runtime.LoadScene(std::move(next));

  EXPECT_EQ(log, (HookLog{"A.OnCreate", "A.OnShown", "B.OnCreate", "B.OnShown"}));
}

TEST_F(Scene, HiddenObjectIsCreatedWhenFirstShownAndStartsNextFrame) {
  engine::GameObject& object = scene().CreateObject("A");
  // Hidden before the recorder is attached, since attaching to an active object would run OnCreate
  // at once. The three frames then show that a hidden object is neither created nor started.
  object.SetActive(false);
  object.AddComponent<HookRecorder>(log, "A");
  Frames(3);
  EXPECT_TRUE(log.empty());

  object.SetActive(true);
  EXPECT_EQ(log, (HookLog{"A.OnCreate", "A.OnShown"}));
  Frames(1);
  EXPECT_EQ(log, (HookLog{"A.OnCreate", "A.OnShown", "A.OnFirstFrame", "A.OnFrame"}));
}

TEST_F(Scene, ShowAndHideHooksRunAtOnceForTheObjectAndItsChildren) {
  engine::GameObject& parent = MakeRecorded(scene(), log, "P");
  engine::GameObject& child = MakeRecorded(scene(), log, "C", &parent);
  log.clear();

  parent.SetActive(false);
  EXPECT_EQ(log, (HookLog{"P.OnHidden", "C.OnHidden"}));
  parent.SetActive(true);
  EXPECT_EQ(log, (HookLog{"P.OnHidden", "C.OnHidden", "P.OnShown", "C.OnShown"}));

  // A child hidden on its own stays hidden when its parent comes back.
  child.SetActive(false);
  // The child is already hidden, so hiding and showing the parent gives it no further hooks: a
  // hook marks a change of the effective state, not of the parent's own flag.
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(log, (HookLog{"P.OnHidden", "C.OnHidden", "P.OnShown", "C.OnShown", "C.OnHidden",
                          "P.OnHidden", "P.OnShown"}));
}

TEST_F(Scene, HiddenParentStopsItsChildrensFrameHooks) {
  engine::GameObject& parent = scene().CreateObject("P");
  MakeRecorded(scene(), log, "C", &parent);
  Frames(1);
  // The frame before this has started the child, so the silence that follows comes from the hidden
  // parent and not from a behaviour that never began.
  parent.SetActive(false);
  log.clear();

  Frames(5);

  EXPECT_TRUE(log.empty());
}

TEST_F(Scene, ThrowingHookIsLoggedWithClassAndHookAndTheFrameGoesOn) {
  for (const std::string hook :
       {"OnCreate", "OnShown", "OnFirstFrame", "OnFrame", "OnPhysicsStep"}) {
    SCOPED_TRACE(hook);
    runtime.LoadScene(std::make_unique<engine::Scene>(hook));
    sink.records.clear();
    log.clear();
    engine::GameObject& object = scene().CreateObject("Thrower");
    // Kept hidden while the action is put in place; on an active object OnCreate would have run
    // before there was anything to throw.
    object.SetActive(false);
    HookRecorder& thrower = object.AddComponent<HookRecorder>(log, "T");
    thrower.actions[hook] = [] { throw std::runtime_error("boom"); };
    MakeRecorded(scene(), log, "B");

    object.SetActive(true);
    // Two frames are needed for the OnPhysicsStep case: the object starts in the first, so its
    // physics steps come in the second.
    Frames(2, 0.05);

    EXPECT_TRUE(sink.Logged({"HookRecorder." + hook, "boom"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "B.OnFrame"), 2);
    // The thrower keeps running too: an exception in one hook neither disables the behaviour nor
    // skips its later hooks. The count also holds when OnFrame itself throws, because the recorder
    // logs the hook before it runs the action.
    EXPECT_EQ(std::count(log.begin(), log.end(), "T.OnFrame"), 2);
  }
}

TEST_F(Scene, ObjectMadeDuringAFrameStepStartsNextFrame) {
  struct Case {
    std::string spawningHook;
    HookLog firstFrame;
    HookLog secondFrame;
  };
  // Whichever stage spawns S, its OnCreate and OnShown run inside that stage, but its OnFirstFrame
  // waits for the next frame. That holds even when it is spawned during the first-frame stage,
  // which must not pick up objects added while it runs.
  const Case cases[] = {
      {"OnFrame",
       {"A.OnFirstFrame", "A.OnFrame", "S.OnCreate", "S.OnShown"},
       {"S.OnFirstFrame", "A.OnFrame", "S.OnFrame"}},
      {"OnFirstFrame",
       {"A.OnFirstFrame", "S.OnCreate", "S.OnShown", "A.OnFrame"},
       {"S.OnFirstFrame", "A.OnFrame", "S.OnFrame"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spawningHook);
    runtime.LoadScene(std::make_unique<engine::Scene>(c.spawningHook));
    const engine::ObjectTemplate spawned = RecordedTemplate(log, "S");
    HookRecorder& spawner = scene().CreateObject("A").AddComponent<HookRecorder>(log, "A");
    bool done = false;
    spawner.actions[c.spawningHook] = [&] {
      // Spawns once: without the flag the OnFrame case would add another S in the second frame.
      if (!std::exchange(done, true)) scene().Instantiate(spawned);
    };
    log.clear();

    Frames(1);
    EXPECT_EQ(Omit(log, "OnPhysicsStep"), c.firstFrame);
    log.clear();
    Frames(1);
    EXPECT_EQ(Omit(log, "OnPhysicsStep"), c.secondFrame);
  }
}

// Destruction

TEST_F(Scene, DestroyedObjectStaysFindableAndUsableUntilTheEndOfTheFrame) {
  // Between Destroy and the end of the frame the object is marked but whole, so code later in the
  // same frame may still find it and call it. The log shows that it gets no OnFrame in that time,
  // just the removal hooks.
  engine::GameObject& object = MakeRecorded(scene(), log, "A");
  object.SetTag("Coin");
  const engine::ObjectRef ref(&object);
  Frames(1);
  log.clear();

  scene().Destroy(object);

  EXPECT_TRUE(object.isDestroyed());
  EXPECT_EQ(scene().Find("A"), &object);
  EXPECT_EQ(scene().FindWithTag("Coin"), &object);
  EXPECT_NE(scene().FindObjectOfType<HookRecorder>(), nullptr);
  EXPECT_TRUE(object.GetComponent<HookRecorder>()->CallOperation("Ping"));
  EXPECT_EQ(log, (HookLog{"A.Ping"}));

  Frames(1);

  EXPECT_EQ(log, (HookLog{"A.Ping", "A.OnHidden", "A.OnDestroyed"}));
  // The reference turns false by itself once the object is gone; the raw pointer must not be used
  // from here on.
  EXPECT_FALSE(ref);
  EXPECT_EQ(scene().Find("A"), nullptr);
  EXPECT_EQ(scene().FindObjectOfType<HookRecorder>(), nullptr);
}

TEST_F(Scene, ChildOfADestroyedObjectGoesToo) {
  engine::GameObject& parent = MakeRecorded(scene(), log, "P");
  engine::GameObject& child = MakeRecorded(scene(), log, "C", &parent);
  const engine::ObjectRef childRef(&child);
  log.clear();

  scene().Destroy(parent);
  // The child was never passed to Destroy: it counts as destroyed because its parent does, and
  // each object finishes both removal hooks before the next one starts.
  EXPECT_TRUE(child.isDestroyed());
  Frames(1);

  EXPECT_FALSE(childRef);
  EXPECT_EQ(log, (HookLog{"P.OnHidden", "P.OnDestroyed", "C.OnHidden", "C.OnDestroyed"}));
  EXPECT_TRUE(scene().objects().empty());
}

// Each object's active and destroyed states are kept between changes of the hierarchy: a
// change made after they were read must show at the next read.
TEST_F(Scene, HierarchyStatesFollowEveryChangeMadeAfterTheyWereRead) {
  struct Objects {
    engine::GameObject* root;
    engine::GameObject* middle;
    engine::GameObject* leaf;
    engine::GameObject* hidden;
  };
  struct Case {
    const char* change;
    void (*apply)(engine::Scene&, Objects&);
    bool active;
    bool destroyed;
  };
  // Every case is judged by the leaf. Being destroyed does not make an object inactive, so "root
  // destroyed" expects true for both. A leaf taken out of a destroyed parent is no longer
  // destroyed, and one moved under a destroyed object becomes so.
  const Case cases[] = {
      {"root hidden", [](engine::Scene&, Objects& o) { o.root->SetActive(false); }, false, false},
      {"middle hidden and shown",
       [](engine::Scene&, Objects& o) {
         o.middle->SetActive(false);
         o.middle->SetActive(true);
       },
       true, false},
      {"leaf moved under a hidden object",
       [](engine::Scene&, Objects& o) { o.leaf->transform().SetParent(&o.hidden->transform()); },
       false, false},
      {"root destroyed", [](engine::Scene& s, Objects& o) { s.Destroy(*o.root); }, true, true},
      {"middle destroyed, leaf taken out",
       [](engine::Scene& s, Objects& o) {
         s.Destroy(*o.middle);
         o.leaf->transform().SetParent(nullptr);
       },
       true, false},
      {"hidden object destroyed, leaf moved under it",
       [](engine::Scene& s, Objects& o) {
         s.Destroy(*o.hidden);
         o.leaf->transform().SetParent(&o.hidden->transform());
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Objects o{&scene().CreateObject("root"), nullptr, nullptr, &scene().CreateObject("hidden")};
    o.middle = &scene().CreateObject("middle", o.root);
    o.leaf = &scene().CreateObject("leaf", o.middle);
    o.hidden->SetActive(false);
    // These two reads matter beyond their checks: they make the leaf hold an answer that the
    // change must then overturn.
    ASSERT_TRUE(o.leaf->activeInHierarchy());
    ASSERT_FALSE(o.leaf->isDestroyed());
    c.apply(scene(), o);
    EXPECT_EQ(o.leaf->activeInHierarchy(), c.active);
    EXPECT_EQ(o.leaf->isDestroyed(), c.destroyed);
    // Lets the frame remove what the case destroyed before the next case builds its own objects.
    Frames(1);
  }
}

// Answers are kept per type: a component attached after the question changes the answer.
TEST_F(Scene, GetComponentFindsWhatWasAttachedAfterItWasAsked) {
  engine::GameObject& object = scene().CreateObject("object");
  // Asking first, for the exact type and for its base, gives a kept "none" the chance to be
  // returned wrongly after the component is attached.
  ASSERT_EQ(object.GetComponent<HookRecorder>(), nullptr);
  ASSERT_EQ(object.GetComponent<engine::Behaviour>(), nullptr);
  HookRecorder& first = object.AddComponent<HookRecorder>(log, "A");
  EXPECT_EQ(object.GetComponent<HookRecorder>(), &first);
  EXPECT_EQ(object.GetComponent<engine::Behaviour>(), &first);
  object.AddComponent<HookRecorder>(log, "B");
  EXPECT_EQ(object.GetComponent<engine::Behaviour>(), &first) << "the first one stays the answer";
  EXPECT_EQ(object.GetComponents<HookRecorder>().size(), 2u);
}

TEST_F(Scene, ChildDetachedBeforeTheEndOfTheFrameSurvives) {
  engine::GameObject& parent = MakeRecorded(scene(), log, "P");
  engine::GameObject& child = MakeRecorded(scene(), log, "C", &parent);
  const engine::ObjectRef childRef(&child);
  Frames(1);
  log.clear();

  scene().Destroy(parent);
  // Whether the child goes is settled by its parent at the end of the frame, not when Destroy is
  // called, so detaching it in between saves it. It does not miss a frame either: C.OnFrame is
  // logged in both.
  child.transform().SetParent(nullptr);
  EXPECT_FALSE(child.isDestroyed());
  Frames(2);

  ASSERT_TRUE(childRef);
  EXPECT_EQ(child.transform().parent(), nullptr);
  EXPECT_EQ(Omit(log, "OnPhysicsStep"),
            (HookLog{"C.OnFrame", "P.OnHidden", "P.OnDestroyed", "C.OnFrame"}));
}

TEST_F(Scene, DestroyHookMayDestroyAnotherObjectWhichGoesNextFrame) {
  engine::GameObject& first = MakeRecorded(scene(), log, "A");
  engine::GameObject& second = MakeRecorded(scene(), log, "B");
  // The second object is marked while removal is already under way. It is not taken in the same
  // pass, so its hooks come at the end of the next frame, in which it no longer gets OnFrame.
  first.GetComponent<HookRecorder>()->actions["OnDestroyed"] = [&] { scene().Destroy(second); };
  Frames(1);
  log.clear();

  scene().Destroy(first);
  Frames(1);
  EXPECT_EQ(Omit(log, "OnPhysicsStep"), (HookLog{"B.OnFrame", "A.OnHidden", "A.OnDestroyed"}));
  log.clear();
  Frames(1);
  EXPECT_EQ(Omit(log, "OnPhysicsStep"), (HookLog{"B.OnHidden", "B.OnDestroyed"}));
}

// Finding

TEST_F(Scene, FindReturnsActiveObjectsInCreationOrder) {
  engine::GameObject& hidden = MakeRecorded(scene(), log, "c1");
  engine::GameObject& second = MakeRecorded(scene(), log, "c2");
  engine::GameObject& third = MakeRecorded(scene(), log, "c3");
  for (engine::GameObject* o : {&hidden, &second, &third}) o->SetTag("Coin");
  hidden.SetActive(false);

  EXPECT_EQ(scene().FindWithTag("Coin"), &second);
  EXPECT_EQ(scene().FindAllWithTag("Coin"), (std::vector<engine::GameObject*>{&second, &third}));
  EXPECT_EQ(scene().FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(scene().Find("c1"), nullptr);
  EXPECT_EQ(scene().Find("c3"), &third);
  // Mind the flags, which have opposite senses: true here restricts the search to active objects,
  // whereas true for FindObjectOfType below lets hidden ones in.
  EXPECT_EQ(scene().FindBehaviour("HookRecorder", true), second.GetComponent<HookRecorder>());
  EXPECT_EQ(scene().FindBehaviour("HookRecorder", false), hidden.GetComponent<HookRecorder>());
  EXPECT_EQ(scene().FindObjectOfType<HookRecorder>(true), hidden.GetComponent<HookRecorder>());
}

}  // namespace
