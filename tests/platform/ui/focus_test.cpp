#include "platform/ui/focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas_group.h"
#include "platform/ui/layout.h"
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

// Along a row the focus goes in reading order: left to right, and right to left where the
// interface is mirrored (Arabic), where the row's first control stands at the right; Shift+Tab
// goes back the other way.
TEST_F(FocusTest, TabFollowsTheReadingDirectionAlongARow) {
  struct Case {
    bool rightToLeft;
    float step;  // the way along the screen from one control of the row to the next
  };
  const Case cases[] = {{false, +1.0f}, {true, -1.0f}};
  Control(*menu, "first", {0.2f, 0.6f});
  Control(*menu, "second", {0.5f, 0.6f});
  Control(*menu, "third", {0.8f, 0.6f});
  Control(*menu, "under", {0.2f, 0.3f});
  auto& direction = canvas->AddComponent<engine::InterfaceDirection>();
  const std::vector<std::string> order = {"first", "second", "third", "under"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rightToLeft ? "right to left" : "left to right");
    direction.rightToLeft = c.rightToLeft;
    EXPECT_EQ(Order(), order);
    std::vector<std::string> tabbed, back;
    std::vector<float> xs;
    for (std::size_t i = 0; i < order.size(); ++i) {
      Key(engine::Key::kTab);
      tabbed.push_back(Focused());
      const engine::UiRect rect =
          engine::ui::RectOf(*engine::ui::FocusedControl(), {1080.0f, 1920.0f});
      xs.push_back((rect.min.x + rect.max.x) / 2);
    }
    EXPECT_EQ(tabbed, order);
    EXPECT_GT((xs[1] - xs[0]) * c.step, 0.0f);
    EXPECT_GT((xs[2] - xs[1]) * c.step, 0.0f);
    for (std::size_t i = 0; i < order.size(); ++i) {
      Key(engine::Key::kBackTab);
      back.push_back(Focused());
    }
    // From the last one back round to the first, then the last again.
    EXPECT_EQ(back, (std::vector<std::string>{"third", "second", "first", "under"}));
  }
}

// A list that shows three of its six rows: the focus reaches the rows out of its view and
// scrolls each one it lands on wholly into the view, and a tap on a row outside the view
// (under the screen's title) reaches nothing of the list.
TEST_F(FocusTest, AFocusedRowOfAListIsScrolledIntoView) {
  GameObject& list = scene().CreateObject("list", menu);
  auto& rt = list.AddComponent<engine::RectTransform>();
  rt.anchorMin = {0.0f, 0.3f};
  rt.anchorMax = {0.0f, 0.3f};
  rt.offsetMin = {0.0f, 0.0f};
  rt.offsetMax = {1080.0f, 450.0f};  // three rows of 150
  auto& scroll = list.AddComponent<engine::ScrollView>();
  scroll.contentHeight = 900.0f;
  for (int i = 0; i < 6; ++i) {
    GameObject& row = Control(list, "row" + std::to_string(i), {0.5f, 1.0f});
    auto& place = *row.GetComponent<engine::RectTransform>();
    place.offsetMin = {-300.0f, -150.0f * static_cast<float>(i) - 140.0f};
    place.offsetMax = {300.0f, -150.0f * static_cast<float>(i) - 10.0f};
  }
  const engine::UiRect view = engine::ui::RectOf(list, {1080.0f, 1920.0f});
  const auto inView = [&] {
    const auto* focused = engine::ui::FocusedControl();
    const engine::UiRect r = engine::ui::RectOf(*focused, {1080.0f, 1920.0f});
    return r.min.y >= view.min.y - 0.5f && r.max.y <= view.max.y + 0.5f;
  };
  // Row by row down to the last, then back up to the first: the list scrolls as little as
  // shows each one with its ring (36 round it), within the list's content (0 to 450).
  const std::pair<engine::Key, float> steps[] = {
      {engine::Key::kTab, 0.0f},       {engine::Key::kTab, 0.0f},
      {engine::Key::kTab, 26.0f},      {engine::Key::kTab, 176.0f},
      {engine::Key::kTab, 326.0f},     {engine::Key::kTab, 450.0f},
      {engine::Key::kBackTab, 450.0f}, {engine::Key::kBackTab, 424.0f},
      {engine::Key::kBackTab, 274.0f}, {engine::Key::kBackTab, 124.0f},
      {engine::Key::kBackTab, 0.0f},   {engine::Key::kBackTab, 450.0f}};
  for (const auto& [key, scrolled] : steps) {
    Key(key);
    SCOPED_TRACE(Focused());
    EXPECT_TRUE(inView());
    EXPECT_NEAR(scroll.scroll, scrolled, 0.5f);
  }
  EXPECT_EQ(Focused(), "row5");  // wrapped round from the first
  // row0 now lies above the view: a tap where it is reaches the menu's backing, not the row.
  const engine::UiRect hidden = engine::ui::RectOf(*scene().Find("row0"), {1080.0f, 1920.0f});
  ASSERT_GT(hidden.min.y, view.max.y);
  EXPECT_EQ(engine::ui::HitTest(scene(), (hidden.min + hidden.max) * 0.5f, {1080.0f, 1920.0f}),
            menu);
}

// A list of lines that are no controls (the stats at larger text): Down and Up scroll it a
// third of its view at a time, within its content; a list under another panel stays put.
TEST_F(FocusTest, UpAndDownScrollAListOfLinesWithinItsContent) {
  const auto makeList = [&](GameObject& parent, const char* name) -> engine::ScrollView& {
    GameObject& list = scene().CreateObject(name, &parent);
    auto& rt = list.AddComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.0f, 0.3f};
    rt.offsetMax = {1080.0f, 450.0f};
    auto& scroll = list.AddComponent<engine::ScrollView>();
    scroll.contentHeight = 900.0f;
    return scroll;
  };
  engine::ScrollView& lines = makeList(*menu, "lines");
  const std::pair<engine::Key, float> steps[] = {
      {engine::Key::kDown, 150.0f}, {engine::Key::kDown, 300.0f},
      {engine::Key::kDown, 450.0f}, {engine::Key::kDown, 450.0f},  // the end of its content
      {engine::Key::kUp, 300.0f},   {engine::Key::kUp, 150.0f},
      {engine::Key::kUp, 0.0f},     {engine::Key::kUp, 0.0f}};
  for (const auto& [key, scrolled] : steps) {
    Key(key);
    EXPECT_NEAR(lines.scroll, scrolled, 0.5f);
  }
  EXPECT_EQ(Focused(), "");
  // A panel over the whole screen: its list scrolls, the one under it does not.
  GameObject& popup = Panel("popup");
  auto& cover = *popup.GetComponent<engine::RectTransform>();
  cover.anchorMin = {0.0f, 0.0f};
  cover.anchorMax = {1.0f, 1.0f};
  engine::ScrollView& top = makeList(popup, "top");
  Key(engine::Key::kDown);
  EXPECT_NEAR(top.scroll, 150.0f, 0.5f);
  EXPECT_NEAR(lines.scroll, 0.0f, 0.5f);
}

}  // namespace
