/*
 * Checks calling a behaviour's members by name through its operation table, with the argument
 * converted to the type the member takes. Menu writes each call and the value it received into a
 * list, which the tests compare along with the result of CallOperation and the log. Menu also
 * keeps a static pointer to its live instance, and the table hands that out as the class's
 * singleton.
 */
#include "platform/core/operations.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "support/engine_fixture.h"

namespace {

using Operations = meadow_test::EngineFixture;

// A menu-like behaviour with one operation of each kind; it is its class's singleton.
class Menu : public engine::Behaviour {
 public:
  // Set when a Menu is created in a scene and cleared when that one is destroyed; null in between.
  static Menu* Instance;

  const engine::OperationTable& operations() const override {
    // An entry gives just a name and a member; the kind of argument follows from the member's
    // signature. The lambda reads Instance at each call, so this lasting table reports the current
    // instance rather than the one present when it was built.
    static const auto table =
        engine::OperationTable::Of<Menu>("Menu",
                                         {{"Open", &Menu::Open},
                                          {"SetSound", &Menu::SetSound},
                                          {"SetLevel", &Menu::SetLevel},
                                          {"SetName", &Menu::SetName},
                                          {"Break", &Menu::Break}},
                                         [] { return static_cast<engine::Behaviour*>(Instance); });
    return table;
  }

  void Open() { calls.push_back("Open"); }
  void SetSound(bool on) { calls.push_back(on ? "SetSound:true" : "SetSound:false"); }
  void SetLevel(int level) { calls.push_back("SetLevel:" + std::to_string(level)); }
  void SetName(std::string name) { calls.push_back("SetName:" + name); }
  void Break() { throw std::runtime_error("broken"); }

  std::vector<std::string> calls;

 protected:
  void OnCreate() override { Instance = this; }
  void OnDestroyed() override {
    // Only the current holder clears the pointer, so destroying an older menu does not wipe out a
    // newer one.
    if (Instance == this) Instance = nullptr;
  }
};

Menu* Menu::Instance = nullptr;

Menu& AddMenu(engine::Scene& scene) { return scene.CreateObject("menu").AddComponent<Menu>(); }

TEST_F(Operations, PressCallsTheNamedOperationWithItsArgumentConverted) {
  struct Case {
    std::string name;
    engine::OpArg arg;
    std::string call;
  };
  // Text converts to a bool or an int, and an int or a bool converts to text, so 7 reaches SetName
  // as "7". Empty braces stand for no argument.
  const Case cases[] = {
      {"Open", {}, "Open"},
      {"SetSound", true, "SetSound:true"},
      {"SetSound", std::string("false"), "SetSound:false"},
      {"SetSound", std::string("true"), "SetSound:true"},
      {"SetLevel", 12, "SetLevel:12"},
      {"SetLevel", std::string("12"), "SetLevel:12"},
      {"SetLevel", std::string("-3"), "SetLevel:-3"},
      {"SetName", std::string("Rose Garden"), "SetName:Rose Garden"},
      {"SetName", 7, "SetName:7"},
      {"SetName", false, "SetName:false"},
  };
  Menu& menu = AddMenu(scene());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    menu.calls.clear();
    EXPECT_TRUE(menu.CallOperation(c.name, c.arg));
    EXPECT_EQ(menu.calls, (std::vector<std::string>{c.call}));
  }
}

TEST_F(Operations, WrongArgumentOrUnknownNameIsLoggedAndNothingRuns) {
  struct Case {
    std::string name;
    engine::OpArg arg;
    std::string logged;
  };
  // Conversion is strict: "12.5" is refused rather than cut to 12, true does not pass for an int
  // nor 1 for a bool, and a missing argument is not taken as empty text.
  const Case cases[] = {
      {"SetLevel", std::string("twelve"), "Menu.SetLevel: expected an int"},
      {"SetLevel", std::string("12.5"), "Menu.SetLevel: expected an int"},
      {"SetLevel", std::string(""), "Menu.SetLevel: expected an int"},
      {"SetLevel", true, "Menu.SetLevel: expected an int"},
      {"SetSound", std::string("yes"), "Menu.SetSound: expected a bool"},
      {"SetSound", 1, "Menu.SetSound: expected a bool"},
      {"SetName", {}, "Menu.SetName: expected a string"},
      {"Open", std::string("now"), "Menu.Open: expected no argument"},
      {"Close", {}, "Menu: no operation named 'Close'"},
  };
  Menu& menu = AddMenu(scene());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    sink.records.clear();
    EXPECT_FALSE(menu.CallOperation(c.name, c.arg));
    EXPECT_TRUE(sink.Logged({c.logged}));
  }
  // The list is not cleared between cases, so this one check covers them all.
  EXPECT_TRUE(menu.calls.empty());
}

TEST_F(Operations, ThrowingOperationIsLoggedWithClassAndName) {
  Menu& menu = AddMenu(scene());
  // The result is true although the operation throws: it says that the operation was found and its
  // argument fitted, not that it succeeded. The exception ends in the log, and the next call works
  // as usual.
  EXPECT_TRUE(menu.CallOperation("Break"));
  EXPECT_TRUE(sink.Logged({"Menu.Break", "broken"}));
  EXPECT_TRUE(menu.CallOperation("Open"));
}

TEST_F(Operations, TableListsItsClassAndEntries) {
  const engine::OperationTable& table = AddMenu(scene()).operations();
  EXPECT_EQ(table.className(), "Menu");
  ASSERT_NE(table.Find("SetLevel"), nullptr);
  EXPECT_EQ(table.Find("SetLevel")->kind, engine::OpArgKind::kInt);
  EXPECT_EQ(table.Find("SetName")->kind, engine::OpArgKind::kString);
  // Names are matched with regard to case.
  EXPECT_EQ(table.Find("setlevel"), nullptr);
  EXPECT_EQ(table.entries().size(), 5u);
}

TEST_F(Operations, SingletonGetterReturnsTheLiveInstance) {
  // The temporary Menu is gone after this line, but the table is a static and stays valid. That
  // Menu was never added to a scene, so it did not become the instance.
  const engine::OperationTable& table = Menu().operations();
  EXPECT_EQ(table.singleton(), nullptr);

  Menu& menu = AddMenu(scene());
  EXPECT_EQ(table.singleton(), &menu);

  scene().Destroy(menu.gameObject());
  // Destruction takes effect by the end of a frame, so one has to run before the pointer is
  // cleared.
  Frames(1);
  EXPECT_EQ(table.singleton(), nullptr);
}

}  // namespace
