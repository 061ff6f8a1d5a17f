#include "platform/ui/focus.h"

#include <algorithm>

#include "platform/app/runtime.h"
#include "platform/core/scene.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace engine::ui {

namespace {

ObjectRef& Focused() {
  static ObjectRef focused;
  return focused;
}

bool IsControl(const GameObject& object) {
  const auto* button = object.GetComponent<Button>();
  const auto* toggle = object.GetComponent<Toggle>();
  const auto* slider = object.GetComponent<Slider>();
  return (button && button->interactable) || (toggle && toggle->interactable) ||
         (slider && slider->interactable);
}

bool Within(const GameObject* hit, const GameObject& control) {
  for (const GameObject* o = hit; o != nullptr; o = o->parentObject())
    if (o == &control) return true;
  return false;
}

glm::vec2 Centre(const UiRect& rect) { return (rect.min + rect.max) * 0.5f; }

// The list (scroll view) the object scrolls in, or null.
GameObject* ListOf(const GameObject& object) {
  for (GameObject* o = object.parentObject(); o != nullptr; o = o->parentObject())
    if (o->GetComponent<ScrollView>() != nullptr) return o;
  return nullptr;
}

// Scrolls the list the control is in, if any, as little as brings the whole control and its
// ring into its view (as far as the list's content goes).
void ScrollIntoView(const GameObject& control, glm::vec2 screen) {
  GameObject* list = ListOf(control);
  if (list == nullptr) return;
  auto& scroll = *list->GetComponent<ScrollView>();
  const UiRect view = RectOf(*list, screen), rect = RectOf(control, screen);
  const float scale = CanvasScale(screen);
  const float ring = kFocusRingReach * scale;
  if (rect.max.y + ring > view.max.y) scroll.scroll -= (rect.max.y + ring - view.max.y) / scale;
  if (rect.min.y - ring < view.min.y) scroll.scroll += (view.min.y - rect.min.y + ring) / scale;
  const float top = std::max(0.0f, scroll.contentHeight - view.size().y / scale);
  scroll.scroll = std::clamp(scroll.scroll, 0.0f, top);
}

// Up and Down scroll the lists a tap would reach by a third of their view while no control
// has the focus: a list of lines that are no controls is read from the keyboard this way (a
// focused row scrolls its list itself).
void ScrollLists(const Scene& scene, glm::vec2 screen, float rows) {
  const float scale = CanvasScale(screen);
  for (GameObject* object : DrawOrder(scene)) {
    auto* scroll = object->GetComponent<ScrollView>();
    if (scroll == nullptr || !object->activeInHierarchy()) continue;
    const UiRect view = RectOf(*object, screen);
    if (view.size().y <= 0.0f) continue;
    // Reached: a tap at its middle meets the list, one of its lines or the panel it lies on,
    // not something drawn over it.
    const GameObject* hit = HitTest(scene, Centre(view), screen);
    if (hit != nullptr && !Within(hit, *object) && !Within(object, *hit)) continue;
    const float top = std::max(0.0f, scroll->contentHeight - view.size().y / scale);
    scroll->scroll = std::clamp(scroll->scroll + rows * view.size().y / scale / 3.0f, 0.0f, top);
  }
}

glm::vec2 ScreenOf() {
  const App& app = Application();
  return {static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight())};
}

}  // namespace

namespace {

// A reachable control and where it stands in the order: a control in a list by its place in
// the list as it is at the list's top (the order does not change as the list scrolls), the
// list itself among the other controls where its view is.
struct Reachable {
  GameObject* object;
  const GameObject* list;
  UiRect place;   // in the list, unscrolled; else the control's rectangle
  UiRect within;  // the list's view, or the control's rectangle
};

// Rows by their centre, a row's height apart at most half the smaller one's; along a row in
// reading order, right to left where the interface is mirrored.
bool Before(const UiRect& a, const UiRect& b, bool rightToLeft) {
  const float ay = Centre(a).y, by = Centre(b).y;
  const float near = 0.5f * std::min(a.size().y, b.size().y);
  if (std::abs(ay - by) > near) return ay > by;
  const float ax = Centre(a).x, bx = Centre(b).x;
  return rightToLeft ? ax > bx : ax < bx;
}

}  // namespace

std::vector<GameObject*> FocusableControls(const Scene& scene, glm::vec2 screen) {
  std::vector<Reachable> found;
  const float scale = CanvasScale(screen);
  for (GameObject* object : DrawOrder(scene)) {
    if (!IsControl(*object) || !Interactable(*object)) continue;
    const UiRect rect = RectOf(*object, screen);
    if (rect.size().x <= 0.0f || rect.size().y <= 0.0f) continue;
    // A control in a list is reachable where the list is, scrolled into its view or not.
    const GameObject* list = ListOf(*object);
    const UiRect view = list != nullptr ? RectOf(*list, screen) : rect;
    if (!Within(HitTest(scene, Centre(view), screen), list != nullptr ? *list : *object)) continue;
    UiRect place = rect;
    if (list != nullptr) {
      const float scrolled = list->GetComponent<ScrollView>()->scroll * scale;
      place.min.y -= scrolled;
      place.max.y -= scrolled;
    }
    found.push_back({object, list, place, view});
  }
  std::stable_sort(found.begin(), found.end(), [](const Reachable& a, const Reachable& b) {
    const bool rightToLeft = Mirrored(*a.object) && Mirrored(*b.object);
    if (a.list != nullptr && a.list == b.list) return Before(a.place, b.place, rightToLeft);
    if (a.list != nullptr || b.list != nullptr) {
      if (a.list == nullptr) return Before(a.place, b.within, rightToLeft);
      if (b.list == nullptr) return Before(a.within, b.place, rightToLeft);
      return Before(a.within, b.within, rightToLeft);
    }
    return Before(a.place, b.place, rightToLeft);
  });
  std::vector<GameObject*> controls;
  for (const Reachable& r : found) controls.push_back(r.object);
  return controls;
}

const GameObject* FocusedControl() { return Focused().get(); }

const OperationTable& FocusNavigation::operations() const {
  static const auto table = OperationTable::Of<FocusNavigation>("FocusNavigation", {});
  return table;
}

void FocusNavigation::OnDestroyed() { Focused() = nullptr; }

void FocusNavigation::OnFrame() {
  const Input& input = GameInput();
  const bool next = input.GetKeyDown(Key::kTab);
  const bool back = input.GetKeyDown(Key::kBackTab);
  const bool press = input.GetKeyDown(Key::kEnter);
  const int rows = (input.GetKeyDown(Key::kDown) ? 1 : 0) - (input.GetKeyDown(Key::kUp) ? 1 : 0);
  if (rows != 0 && !Focused()) ScrollLists(gameObject().scene(), ScreenOf(), rows);
  if (!next && !back && !press && !Focused()) return;
  const std::vector<GameObject*> controls = FocusableControls(gameObject().scene(), ScreenOf());
  const auto at = std::find(controls.begin(), controls.end(), Focused().get());
  if (at == controls.end()) Focused() = nullptr;  // gone, hidden or covered
  if ((next || back) && !controls.empty()) {
    const auto count = static_cast<std::ptrdiff_t>(controls.size());
    std::ptrdiff_t index = at == controls.end() ? (next ? -1 : count) : at - controls.begin();
    index = (index + (next ? 1 : -1) + count) % count;
    Focused() = controls[static_cast<std::size_t>(index)];
    ScrollIntoView(*Focused(), ScreenOf());
  }
  if (press && Focused()) Click(*Focused());
}

}  // namespace engine::ui
