#include "platform/ui/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/show_transition.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;

// Counts the calls the controls make.
class Clicker : public engine::Behaviour {
 public:
  int hits = 0;
  bool lastState = false;
  int lastPercent = -1;
  void Hit() { ++hits; }
  void Set(bool on) { lastState = on; }
  void Volume(int percent) { lastPercent = percent; }
  const engine::OperationTable& operations() const override {
    static const auto table = engine::OperationTable::Of<Clicker>(
        "Clicker", {{"Hit", &Clicker::Hit}, {"Set", &Clicker::Set}, {"Volume", &Clicker::Volume}});
    return table;
  }
};

class UiLayoutTest : public meadow_test::EngineFixture {
 protected:
  static constexpr glm::vec2 kScreen{540.0f, 960.0f};  // half the reference canvas

  UiLayoutTest() {
    canvas = &scene().CreateObject("Canvas");
    clicker = &scene().CreateObject("Clicker").AddComponent<Clicker>();
  }

  // An element at a point (fraction of the parent) with a size in reference pixels.
  GameObject& Element(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 size) {
    GameObject& object = scene().CreateObject(name, parent);
    auto& rt = object.AddComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.offsetMin = -size / 2.0f;
    rt.offsetMax = size / 2.0f;
    return object;
  }

  engine::Button& ButtonAt(GameObject& parent, glm::vec2 anchor) {
    auto& button = Element("button", &parent, anchor, {200, 100}).AddComponent<engine::Button>();
    button.onClick = {"Clicker", "Hit", {}};
    return button;
  }

  // A press and a release at the same point, in screen pixels.
  bool Click(glm::vec2 p) {
    pointer.Down(scene(), p, kScreen);
    return pointer.Up(scene(), p, kScreen);
  }

  GameObject* canvas = nullptr;
  Clicker* clicker = nullptr;
  engine::ui::Pointer pointer;
};

TEST_F(UiLayoutTest, TheCanvasScalesReferencePixelsToFitTheScreen) {
  EXPECT_FLOAT_EQ(engine::ui::CanvasScale({1080, 1920}), 1.0f);
  EXPECT_FLOAT_EQ(engine::ui::CanvasScale(kScreen), 0.5f);
  // A landscape window keeps the portrait canvas whole: its height decides.
  EXPECT_FLOAT_EQ(engine::ui::CanvasScale({1920, 960}), 0.5f);
}

// A screen wider than a portrait phone lays the interface out in a centred column of the
// reference's shape, and a click finds its buttons there; narrower screens use all of it.
TEST_F(UiLayoutTest, ALandscapeScreenHasThePortraitInterfaceInACentredColumn) {
  struct Case {
    glm::vec2 screen;
    float left;
    float right;
  };
  for (const Case c : {Case{{1080, 1920}, 0, 1080}, Case{{800, 600}, 231, 568.5f},
                       Case{{1920, 960}, 690, 1230}, Case{{400, 1920}, 0, 400}}) {
    SCOPED_TRACE(c.screen.x);
    const engine::UiRect rect = engine::ui::CanvasRect(c.screen);
    EXPECT_FLOAT_EQ(rect.min.x, c.left);
    EXPECT_FLOAT_EQ(rect.max.x, c.right);
    EXPECT_FLOAT_EQ(rect.min.y, 0.0f);
    EXPECT_FLOAT_EQ(rect.max.y, c.screen.y);
  }
  ButtonAt(*canvas, {0.0f, 0.5f});  // at the column's left edge, 100 x 50 about (690, 480)
  const glm::vec2 wide{1920, 960};
  pointer.Down(scene(), {700, 480}, wide);
  EXPECT_TRUE(pointer.Up(scene(), {700, 480}, wide));
  pointer.Down(scene(), {30, 480}, wide);  // the screen's own left edge
  EXPECT_FALSE(pointer.Up(scene(), {30, 480}, wide));
  EXPECT_EQ(clicker->hits, 1);
}

TEST_F(UiLayoutTest, AnchorsAndOffsetsPlaceAnElementInsideItsParent) {
  GameObject& panel = Element("panel", canvas, {0.5f, 0.5f}, {800, 1000});
  GameObject& child = Element("child", &panel, {1.0f, 0.0f}, {100, 200});
  const engine::UiRect p = engine::ui::RectOf(panel, kScreen);
  EXPECT_FLOAT_EQ(p.min.x, 270.0f - 200.0f);
  EXPECT_FLOAT_EQ(p.max.y, 480.0f + 250.0f);
  const engine::UiRect c = engine::ui::RectOf(child, kScreen);
  EXPECT_FLOAT_EQ(c.min.x, p.max.x - 25.0f);
  EXPECT_FLOAT_EQ(c.max.x, p.max.x + 25.0f);
  EXPECT_FLOAT_EQ(c.min.y, p.min.y - 50.0f);
  // An object without a rectangle of its own fills its parent; local x and y move an element.
  GameObject& plain = scene().CreateObject("plain", &panel);
  EXPECT_EQ(engine::ui::RectOf(plain, kScreen).min, p.min);
  child.transform().SetLocalPosition({100.0f, -40.0f, 0.0f});
  EXPECT_FLOAT_EQ(engine::ui::RectOf(child, kScreen).min.x, c.min.x + 50.0f);
  EXPECT_FLOAT_EQ(engine::ui::RectOf(child, kScreen).min.y, c.min.y - 20.0f);
}

// A right-to-left interface mirrors every place in its parent, clicks included; an element
// that keeps its places (the HUD) keeps them with everything under it.
TEST_F(UiLayoutTest, RightToLeftMirrorsPlacesButNotWhatKeepsThem) {
  GameObject& panel = Element("panel", canvas, {0.25f, 0.5f}, {400, 1000});
  GameObject& corner = Element("corner", &panel, {0.0f, 1.0f}, {100, 100});
  GameObject& hud = Element("hud", canvas, {0.25f, 0.9f}, {400, 100});
  GameObject& score = Element("score", &hud, {0.0f, 0.5f}, {100, 100});
  ButtonAt(*canvas, {0.2f, 0.2f});  // 100 x 50 about (108, 192); mirrored about (432, 192)
  const engine::UiRect before = engine::ui::RectOf(corner, kScreen);
  const engine::UiRect hudBefore = engine::ui::RectOf(score, kScreen);
  canvas->AddComponent<engine::InterfaceDirection>().rightToLeft = true;
  hud.AddComponent<engine::LeftToRight>();
  EXPECT_TRUE(engine::ui::Mirrored(corner));
  EXPECT_FALSE(engine::ui::Mirrored(score));
  const engine::UiRect p = engine::ui::RectOf(panel, kScreen);
  EXPECT_FLOAT_EQ(p.min.x, 540.0f - 135.0f - 100.0f);  // mirrored about the screen's middle
  const engine::UiRect after = engine::ui::RectOf(corner, kScreen);
  EXPECT_FLOAT_EQ(after.max.x, p.max.x + 25.0f);  // at the panel's right edge now
  EXPECT_FLOAT_EQ(after.min.x, 540.0f - before.max.x);
  EXPECT_FLOAT_EQ(after.min.y, before.min.y);
  EXPECT_EQ(engine::ui::RectOf(score, kScreen).min, hudBefore.min);
  EXPECT_FALSE(Click({108, 192}));
  EXPECT_TRUE(Click({432, 192}));
  EXPECT_EQ(clicker->hits, 1);
}

TEST_F(UiLayoutTest, AClickRunsTheButtonsOperationAndOnlyInsideIt) {
  ButtonAt(*canvas, {0.5f, 0.5f});  // 100 x 50 screen pixels about (270, 480)
  EXPECT_TRUE(Click({300, 500}));
  EXPECT_EQ(clicker->hits, 1);
  EXPECT_FALSE(Click({330, 480}));  // just right of it
  EXPECT_EQ(clicker->hits, 1);
  // Pressed on it, released elsewhere: no click.
  pointer.Down(scene(), {270, 480}, kScreen);
  EXPECT_FALSE(pointer.Up(scene(), {10, 10}, kScreen));
  EXPECT_EQ(clicker->hits, 1);
}

TEST_F(UiLayoutTest, ThePanelOnTopTakesTheClickAndHiddenControlsTakeNone) {
  engine::Button& button = ButtonAt(*canvas, {0.5f, 0.5f});
  GameObject& cover = Element("cover", canvas, {0.5f, 0.5f}, {1080, 1920});
  cover.AddComponent<engine::Image>();
  EXPECT_EQ(engine::ui::HitTest(scene(), {270, 480}, kScreen), &cover);
  EXPECT_TRUE(pointer.Down(scene(), {270, 480}, kScreen));  // swallowed, not a touch
  EXPECT_FALSE(pointer.Up(scene(), {270, 480}, kScreen));
  EXPECT_EQ(clicker->hits, 0);
  cover.SetActive(false);
  EXPECT_EQ(engine::ui::HitTest(scene(), {270, 480}, kScreen), &button.gameObject());
  button.gameObject().SetActive(false);
  EXPECT_EQ(engine::ui::HitTest(scene(), {270, 480}, kScreen), nullptr);
  EXPECT_FALSE(pointer.Down(scene(), {270, 480}, kScreen));
}

// Two full-screen panels with a button each at the same spot; the panel's layer decides.
class UiStackingTest : public UiLayoutTest {
 protected:
  struct Panel {
    GameObject* object;
    engine::Button* button;
  };
  Panel PanelIn(const char* name, int layer) {
    GameObject& panel = Element(name, canvas, {0.5f, 0.5f}, {1080, 1920});
    panel.AddComponent<engine::Image>();
    panel.AddComponent<engine::UiLayer>().layer = layer;
    panel.SetActive(false);
    return {&panel, &ButtonAt(panel, {0.5f, 0.5f})};
  }
  // The top-level panels in drawing order, by name.
  std::vector<std::string> Stacked() {
    std::vector<std::string> names;
    for (const GameObject* o : engine::ui::DrawOrder(scene()))
      if (o->parentObject() == canvas) names.push_back(o->name());
    return names;
  }
  GameObject* Hit() { return engine::ui::HitTest(scene(), {270, 480}, kScreen); }
};

TEST_F(UiStackingTest, AHigherLayerIsDrawnAboveAndTakesTheTapWhateverWasShownLast) {
  const Panel question = PanelIn("question", 4);
  const Panel results = PanelIn("results", 3);
  const Panel menu = PanelIn("menu", 0);
  question.object->SetActive(true);
  results.object->SetActive(true);  // shown after the question, yet under it
  menu.object->SetActive(true);
  EXPECT_EQ(Stacked(), (std::vector<std::string>{"menu", "results", "question"}));
  EXPECT_EQ(Hit(), &question.button->gameObject());
  // The panel's own elements are drawn with it, right after it.
  const auto order = engine::ui::DrawOrder(scene());
  const auto at = std::find(order.begin(), order.end(), question.object);
  ASSERT_NE(at, order.end());
  EXPECT_EQ(*(at + 1), &question.button->gameObject());
  EXPECT_EQ(at + 2, order.end());
  // A tap reaches only the control on top.
  EXPECT_TRUE(Click({270, 480}));
  EXPECT_EQ(clicker->hits, 1);
  question.object->SetActive(false);
  EXPECT_EQ(Hit(), &results.button->gameObject());
}

TEST_F(UiStackingTest, WithinALayerThePanelShownLastIsOnTop) {
  const Panel offer = PanelIn("offer", 4);
  const Panel consent = PanelIn("consent", 4);
  GameObject& plain = Element("plain", canvas, {0.5f, 0.5f}, {100, 100});  // no layer: 0
  consent.object->SetActive(true);
  offer.object->SetActive(true);
  EXPECT_EQ(Stacked(), (std::vector<std::string>{"plain", "consent", "offer"}));
  EXPECT_EQ(Hit(), &offer.button->gameObject());
  // Shown again, the consent comes back on top; showing a shown panel changes nothing.
  consent.object->SetActive(false);
  consent.object->SetActive(true);
  offer.object->SetActive(true);
  EXPECT_EQ(Stacked(), (std::vector<std::string>{"plain", "offer", "consent"}));
  EXPECT_EQ(Hit(), &consent.button->gameObject());
  EXPECT_EQ(plain.GetComponent<engine::UiLayer>(), nullptr);
}

// A panel with a layer inside another panel is lifted to its layer with its own elements.
TEST_F(UiStackingTest, ANestedPanelWithALayerIsDrawnInThatLayer) {
  const Panel results = PanelIn("results", 3);
  const Panel menu = PanelIn("menu", 0);
  GameObject& popup = Element("popup", menu.object, {0.5f, 0.5f}, {400, 400});
  popup.AddComponent<engine::Image>();
  popup.AddComponent<engine::UiLayer>().layer = 4;
  engine::Button& popupButton = ButtonAt(popup, {0.5f, 0.5f});
  menu.object->SetActive(true);
  results.object->SetActive(true);
  EXPECT_EQ(Hit(), &popupButton.gameObject());
  popup.SetActive(false);
  EXPECT_EQ(Hit(), &results.button->gameObject());
}

TEST_F(UiLayoutTest, ANonInteractableCanvasGroupDisablesTheControlsUnderIt) {
  GameObject& panel = Element("panel", canvas, {0.5f, 0.5f}, {1080, 1920});
  auto& group = panel.AddComponent<engine::CanvasGroup>();
  engine::Button& button = ButtonAt(panel, {0.5f, 0.5f});
  group.interactable = false;
  EXPECT_FALSE(engine::ui::Interactable(button.gameObject()));
  EXPECT_FALSE(Click({270, 480}));
  group.interactable = true;
  EXPECT_TRUE(Click({270, 480}));
  EXPECT_EQ(clicker->hits, 1);
}

TEST_F(UiLayoutTest, AButtonHidesAndShowsThePanelsItIsWiredTo) {
  GameObject& menu = Element("menu", canvas, {0.5f, 0.5f}, {1080, 1920});
  GameObject& next = Element("next", canvas, {0.5f, 0.5f}, {1080, 1920});
  next.SetActive(false);
  engine::Button& button = ButtonAt(menu, {0.5f, 0.5f});
  button.hide = &menu;
  button.show = &next;
  EXPECT_TRUE(Click({270, 480}));
  EXPECT_EQ(clicker->hits, 1);
  EXPECT_FALSE(menu.activeSelf());
  EXPECT_TRUE(next.activeSelf());
}

TEST_F(UiLayoutTest, AToggleFlipsAndASliderFollowsTheFinger) {
  auto& toggle = Element("toggle", canvas, {0.5f, 0.8f}, {200, 100}).AddComponent<engine::Toggle>();
  toggle.onChange = {"Clicker", "Set", {}};
  EXPECT_TRUE(Click({270, 768}));
  EXPECT_FALSE(toggle.isOn);
  EXPECT_FALSE(clicker->lastState);
  EXPECT_TRUE(Click({270, 768}));
  EXPECT_TRUE(clicker->lastState);
  auto& slider = Element("slider", canvas, {0.5f, 0.2f}, {800, 60}).AddComponent<engine::Slider>();
  slider.onChange = {"Clicker", "Volume", {}};  // 400 screen pixels wide from x = 70
  pointer.Down(scene(), {170, 192}, kScreen);
  EXPECT_EQ(clicker->lastPercent, 25);
  pointer.Move(scene(), {1000, 192}, kScreen);  // beyond the end: full
  EXPECT_FLOAT_EQ(slider.value, 1.0f);
  EXPECT_EQ(clicker->lastPercent, 100);
  EXPECT_FALSE(pointer.Up(scene(), {1000, 192}, kScreen));
}

// Right to left a slider starts at its right end: a finger a quarter in from the left sets
// three quarters, dragged out past the left end it is full; one kept left to right (under a
// LeftToRight) does not turn.
TEST_F(UiLayoutTest, ASliderFollowsTheFingerFromItsStartInTheReadingDirection) {
  struct Case {
    bool rightToLeft;
    bool keptLeftToRight;
    float downX;  // screen pixels; the slider is 400 wide from x = 70
    float moveX;
    int percent;  // after the move
  };
  const Case cases[] = {{false, false, 170.0f, 170.0f, 25}, {true, false, 170.0f, 170.0f, 75},
                        {true, false, 170.0f, 420.0f, 13},  {true, false, 170.0f, 0.0f, 100},
                        {true, false, 170.0f, 540.0f, 0},   {false, false, 170.0f, 0.0f, 0},
                        {true, true, 170.0f, 170.0f, 25}};
  auto& direction = canvas->AddComponent<engine::InterfaceDirection>();
  for (const Case& c : cases) {
    GameObject& holder = Element("holder", canvas, {0.5f, 0.5f}, {1080, 1920});
    if (c.keptLeftToRight) holder.AddComponent<engine::LeftToRight>();
    auto& slider =
        Element("slider", &holder, {0.5f, 0.2f}, {800, 60}).AddComponent<engine::Slider>();
    slider.onChange = {"Clicker", "Volume", {}};
    direction.rightToLeft = c.rightToLeft;
    pointer.Down(scene(), {c.downX, 192}, kScreen);
    pointer.Move(scene(), {c.moveX, 192}, kScreen);
    EXPECT_EQ(clicker->lastPercent, c.percent) << "right to left " << c.rightToLeft << ", kept "
                                               << c.keptLeftToRight << ", to x " << c.moveX;
    pointer.Up(scene(), {c.moveX, 192}, kScreen);
    holder.SetActive(false);
  }
}

TEST_F(UiLayoutTest, AScrollViewMovesItsChildrenWithinItsContent) {
  GameObject& list = Element("list", canvas, {0.5f, 0.5f}, {600, 400});
  auto& scroll = list.AddComponent<engine::ScrollView>();
  scroll.contentHeight = 1000.0f;
  GameObject& item = Element("item", &list, {0.5f, 1.0f}, {600, 100});
  const float top = engine::ui::RectOf(item, kScreen).max.y;
  pointer.Down(scene(), {270, 480}, kScreen);
  pointer.Move(scene(), {270, 580}, kScreen);  // 100 screen pixels up = 200 reference pixels
  EXPECT_FLOAT_EQ(scroll.scroll, 200.0f);
  EXPECT_FLOAT_EQ(engine::ui::RectOf(item, kScreen).max.y, top + 100.0f);
  pointer.Move(scene(), {270, 2000}, kScreen);  // never past the end of the content
  EXPECT_FLOAT_EQ(scroll.scroll, 600.0f);
}

// A finger that goes down on a button in a list and moves on drags the list, and the button
// is not clicked; one that moves less is still a tap on the button; outside a list a button
// keeps the press however far the finger moves.
TEST_F(UiLayoutTest, ADragFromAButtonInAListScrollsTheListInsteadOfClicking) {
  GameObject& list = Element("list", canvas, {0.5f, 0.5f}, {600, 400});
  auto& scroll = list.AddComponent<engine::ScrollView>();
  scroll.contentHeight = 1000.0f;
  engine::Button& inList = ButtonAt(list, {0.5f, 0.5f});  // at 270,480 on the screen
  ButtonAt(*canvas, {0.5f, 0.1f});                        // at 270,96, outside the list
  struct Case {
    const char* what;
    glm::vec2 down;
    float moved;  // screen pixels up the screen, in steps of 5
    bool clicked;
    float scrolled;  // reference pixels
  };
  // 30 reference pixels (15 on this screen) start a drag; what the finger moves after that
  // moves the list.
  const Case cases[] = {
      {"a tap on the list's button", {270, 480}, 0.0f, true, 0.0f},
      {"a wobble on it", {270, 480}, 10.0f, true, 0.0f},
      {"a drag from it", {270, 480}, 60.0f, false, 90.0f},
      {"a drag from a button outside", {270, 96}, 60.0f, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scroll.scroll = 0.0f;
    clicker->hits = 0;
    pointer.Down(scene(), c.down, kScreen);
    glm::vec2 at = c.down;
    for (float done = 0.0f; done < c.moved; done += 5.0f) {
      at.y += 5.0f;
      pointer.Move(scene(), at, kScreen);
    }
    // Lifted where it went down: a click if the press is still the button's.
    pointer.Up(scene(), c.moved > 0.0f && !c.clicked ? at : c.down, kScreen);
    EXPECT_EQ(clicker->hits > 0, c.clicked);
    EXPECT_FLOAT_EQ(scroll.scroll, c.scrolled);
  }
  (void)inList;
}

// The finger's hold: a button or toggle it went down on is held until it lifts, wherever it
// lifts; what is not a button or toggle, or nothing, is never held.
TEST_F(UiLayoutTest, TheControlUnderTheFingerIsHeldUntilItLifts) {
  engine::Button& button = ButtonAt(*canvas, {0.5f, 0.5f});  // 100x50 screen pixels at 270,480
  auto& toggle = Element("toggle", canvas, {0.5f, 0.8f}, {200, 100}).AddComponent<engine::Toggle>();
  GameObject& list = Element("list", canvas, {0.5f, 0.2f}, {600, 200});
  list.AddComponent<engine::ScrollView>().contentHeight = 1000.0f;
  struct Case {
    const char* what;
    glm::vec2 down, up;
    const GameObject* held;
  };
  const Case cases[] = {
      {"a button", {270, 480}, {270, 480}, &button.gameObject()},
      {"a button, lifted off it", {270, 480}, {10, 10}, &button.gameObject()},
      {"a toggle", {270, 768}, {270, 768}, &toggle.gameObject()},
      {"a scroll view", {270, 192}, {270, 192}, nullptr},
      {"nothing", {10, 900}, {10, 900}, nullptr},
  };
  for (const Case& c : cases) {
    pointer.Down(scene(), c.down, kScreen);
    EXPECT_EQ(engine::ui::HeldControl(), c.held) << c.what;
    pointer.Up(scene(), c.up, kScreen);
    EXPECT_EQ(engine::ui::HeldControl(), nullptr) << c.what << ": still held after the lift";
  }
  // A held button that goes away is held no more.
  pointer.Down(scene(), {270, 480}, kScreen);
  scene().Destroy(button.gameObject());
  Frames(1);
  EXPECT_EQ(engine::ui::HeldControl(), nullptr);
  pointer.Up(scene(), {270, 480}, kScreen);
}

// A panel fades and slides in over its time in real time, also while the game is paused, and
// takes a tap at its resting place from its first frame.
TEST_F(UiLayoutTest, AShownPanelComesInOverRealTimeAndTakesTapsAtOnce) {
  GameObject& panel = Element("panel", canvas, {0.5f, 0.5f}, {1080, 1920});
  auto& transition = panel.AddComponent<engine::ShowTransition>();
  ButtonAt(panel, {0.5f, 0.5f});
  Tick(0.5);
  EXPECT_FLOAT_EQ(transition.Progress(engine::GameTime().realtime()), 1.0f);
  panel.SetActive(false);
  panel.SetActive(true);
  engine::GameTime().SetTimeScale(0.0f);
  const double shown = engine::GameTime().realtime();
  EXPECT_FLOAT_EQ(transition.Progress(shown), 0.0f);
  EXPECT_TRUE(Click({270, 480})) << "the tap at its place";
  EXPECT_EQ(clicker->hits, 1);
  Tick(0.1);
  const float half = transition.Progress(engine::GameTime().realtime());
  EXPECT_GT(half, 0.5f) << "eased: fast at first";
  EXPECT_LT(half, 1.0f);
  Tick(0.1);
  EXPECT_FLOAT_EQ(transition.Progress(engine::GameTime().realtime()), 1.0f);
}

}  // namespace
