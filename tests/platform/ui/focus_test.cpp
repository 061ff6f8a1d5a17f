#include "platform/ui/focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas_group.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;

// Records which control was pressed.
class Presses : public engine::Behaviour {
 public:
  std::vector<std::string> pressed;
  void Press(std::string name) { pressed.push_back(std::move(name)); }
  const engine::OperationTable& operations() const override {
    static const auto table =
        engine::OperationTable::Of<Presses>("Presses", {{"Press", &Presses::Press}});
    return table;
  }
};

// A screen of the reference size, with the menu's controls laid out in two rows.
class FocusTest : public meadow_test::EngineFixture {
 protected:
  FocusTest() {
    runtime.app().SetScreenSize(1080, 1920);
    canvas = &scene().CreateObject("Canvas");
    presses = &scene().CreateObject("Presses").AddComponent<Presses>();
    scene().CreateObject("FocusNavigation").AddComponent<engine::ui::FocusNavigation>();
    menu = &Panel("menu");
  }
  GameObject& Panel(const char* name) {
    GameObject& panel = scene().CreateObject(name, canvas);
    panel.AddComponent<engine::RectTransform>();
    panel.AddComponent<engine::Image>();  // a backing that takes the taps behind its controls
    return panel;
  }
  GameObject& Control(GameObject& parent, const std::string& name, glm::vec2 anchor) {
    GameObject& object = scene().CreateObject(name, &parent);
    auto& rt = object.AddComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.offsetMin = {-150.0f, -60.0f};
    rt.offsetMax = {150.0f, 60.0f};
    object.AddComponent<engine::Button>().onClick = {"Presses", "Press", name};
    return object;
  }
  void Key(engine::Key key) {
    runtime.input().BeginFrame();
    runtime.input().PressKey(key);
    runtime.Frame(1.0 / 60.0);
    runtime.input().ReleaseKey(key);
  }
  std::string Focused() {
    const GameObject* focused = engine::ui::FocusedControl();
    return focused ? focused->name() : "";
  }
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (GameObject* o : engine::ui::FocusableControls(scene(), {1080.0f, 1920.0f}))
      names.push_back(o->name());
    return names;
  }

  GameObject* canvas = nullptr;
  GameObject* menu = nullptr;
  Presses* presses = nullptr;
};

TEST_F(FocusTest, TabStepsInReadingOrderRoundTheEndsAndEnterPresses) {
  Control(*menu, "play", {0.5f, 0.5f});
  Control(*menu, "right", {0.8f, 0.8f});
  Control(*menu, "left", {0.2f, 0.805f});  // a little off its row's line
  Control(*menu, "store", {0.5f, 0.2f});
  EXPECT_EQ(Order(), (std::vector<std::string>{"left", "right", "play", "store"}));
  Key(engine::Key::kEnter);  // nothing focused: nothing pressed
  EXPECT_TRUE(presses->pressed.empty());
  const std::pair<engine::Key, const char*> steps[] = {
      {engine::Key::kTab, "left"},     {engine::Key::kTab, "right"},
      {engine::Key::kTab, "play"},     {engine::Key::kTab, "store"},
      {engine::Key::kTab, "left"},     {engine::Key::kBackTab, "store"},
      {engine::Key::kBackTab, "play"},
  };
  for (const auto& [key, focused] : steps) {
    Key(key);
    EXPECT_EQ(Focused(), focused);
  }
  Key(engine::Key::kEnter);
  EXPECT_EQ(presses->pressed, std::vector<std::string>{"play"});
}

TEST_F(FocusTest, OnlyControlsATapWouldReachTakeTheFocus) {
  Control(*menu, "play", {0.5f, 0.5f});
  GameObject& off = Control(*menu, "off", {0.5f, 0.3f});
  off.GetComponent<engine::Button>()->interactable = false;
  GameObject& grouped = Control(*menu, "grouped", {0.5f, 0.7f});
  grouped.AddComponent<engine::CanvasGroup>().interactable = false;
  Control(*menu, "hidden", {0.5f, 0.9f}).SetActive(false);
  EXPECT_EQ(Order(), std::vector<std::string>{"play"});
  Key(engine::Key::kTab);
  ASSERT_EQ(Focused(), "play");
  // A screen over the menu: only its own controls, and the focus on the menu is dropped.
  GameObject& screen = Panel("screen");
  Control(screen, "back", {0.2f, 0.9f});
  runtime.input().BeginFrame();
  Frames(1);
  EXPECT_EQ(Focused(), "");
  EXPECT_EQ(Order(), std::vector<std::string>{"back"});
  Key(engine::Key::kBackTab);
  EXPECT_EQ(Focused(), "back");
  Key(engine::Key::kEnter);
  EXPECT_EQ(presses->pressed, std::vector<std::string>{"back"});
}

}  // namespace
