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

glm::vec2 ScreenOf() {
  const App& app = Application();
  return {static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight())};
}

}  // namespace

std::vector<GameObject*> FocusableControls(const Scene& scene, glm::vec2 screen) {
  std::vector<std::pair<UiRect, GameObject*>> found;
  for (GameObject* object : DrawOrder(scene)) {
    if (!IsControl(*object) || !Interactable(*object)) continue;
    const UiRect rect = RectOf(*object, screen);
    if (rect.size().x <= 0.0f || rect.size().y <= 0.0f) continue;
    if (!Within(HitTest(scene, Centre(rect), screen), *object)) continue;
    found.emplace_back(rect, object);
  }
  // Rows by their centre, a row's height apart at most half the smaller control's.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const float ay = Centre(a.first).y, by = Centre(b.first).y;
    const float near = 0.5f * std::min(a.first.size().y, b.first.size().y);
    if (std::abs(ay - by) > near) return ay > by;
    return Centre(a.first).x < Centre(b.first).x;
  });
  std::vector<GameObject*> controls;
  for (const auto& [rect, object] : found) controls.push_back(object);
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
  if (!next && !back && !press && !Focused()) return;
  const std::vector<GameObject*> controls = FocusableControls(gameObject().scene(), ScreenOf());
  const auto at = std::find(controls.begin(), controls.end(), Focused().get());
  if (at == controls.end()) Focused() = nullptr;  // gone, hidden or covered
  if ((next || back) && !controls.empty()) {
    const auto count = static_cast<std::ptrdiff_t>(controls.size());
    std::ptrdiff_t index = at == controls.end() ? (next ? -1 : count) : at - controls.begin();
    index = (index + (next ? 1 : -1) + count) % count;
    Focused() = controls[static_cast<std::size_t>(index)];
  }
  if (press && Focused()) Click(*Focused());
}

}  // namespace engine::ui
