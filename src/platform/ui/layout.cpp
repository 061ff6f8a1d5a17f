#include "platform/ui/layout.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/widgets.h"

namespace engine {

bool Invoke(const OperationBinding& binding, const OpArg& overrideArg) {
  if (binding.empty() || !Runtime::Exists() || Runtime::Get().scene() == nullptr) return false;
  Scene& scene = *Runtime::Get().scene();
  Behaviour* any = scene.FindBehaviour(binding.className, false);
  Behaviour* target = any ? any->operations().singleton() : nullptr;
  if (target == nullptr) target = scene.FindBehaviour(binding.className, true);
  if (target == nullptr) return false;
  const bool overridden = !std::holds_alternative<std::monostate>(overrideArg);
  target->CallOperation(binding.operation, overridden ? overrideArg : binding.arg);
  return true;
}

namespace ui {

float CanvasScale(glm::vec2 screen) {
  return std::min(screen.x / kReference.x, screen.y / kReference.y);
}

namespace {

UiRect Place(const UiRect& parent, const RectTransform& rt, float scale) {
  const glm::vec2 size = parent.size();
  return {parent.min + size * rt.anchorMin + rt.offsetMin * scale,
          parent.min + size * rt.anchorMax + rt.offsetMax * scale};
}

}  // namespace

UiRect RectOf(const GameObject& object, glm::vec2 screen) {
  const GameObject* parent = object.parentObject();
  UiRect rect = parent ? RectOf(*parent, screen) : UiRect{{0.0f, 0.0f}, screen};
  const float scale = CanvasScale(screen);
  if (parent != nullptr) {
    if (const auto* scroll = parent->GetComponent<ScrollView>()) {
      rect.min.y += scroll->scroll * scale;
      rect.max.y += scroll->scroll * scale;
    }
  }
  if (const auto* rt = object.GetComponent<RectTransform>()) {
    rect = Place(rect, *rt, scale);
    // The transform's local x and y move the element, so that slides and tweens show.
    const glm::vec2 moved = glm::vec2(object.transform().localPosition()) * scale;
    rect.min += moved;
    rect.max += moved;
  }
  return rect;
}

bool Interactable(const GameObject& object) {
  for (const GameObject* o = &object; o != nullptr; o = o->parentObject()) {
    if (const auto* group = o->GetComponent<CanvasGroup>(); group && !group->interactable)
      return false;
  }
  return true;
}

namespace {

void Collect(GameObject& object, std::vector<GameObject*>& out) {
  if (!object.activeInHierarchy() || object.isDestroyed()) return;
  out.push_back(&object);
  for (Transform* child : object.transform().children()) Collect(child->gameObject(), out);
}

bool CatchesClicks(const GameObject& object) {
  if (const auto* image = object.GetComponent<Image>(); image && image->raycastTarget) return true;
  return object.GetComponent<Button>() || object.GetComponent<Toggle>() ||
         object.GetComponent<Slider>() || object.GetComponent<ScrollView>();
}

// The control a hit element belongs to: itself or the nearest parent with one.
GameObject* ControlOf(GameObject* hit) {
  for (GameObject* o = hit; o != nullptr; o = o->parentObject()) {
    if (o->GetComponent<Button>() || o->GetComponent<Toggle>() || o->GetComponent<Slider>() ||
        o->GetComponent<ScrollView>())
      return o;
  }
  return nullptr;
}

}  // namespace

std::vector<GameObject*> DrawOrder(const Scene& scene) {
  std::vector<GameObject*> order;
  if (GameObject* canvas = scene.Find("Canvas")) Collect(*canvas, order);
  return order;
}

GameObject* HitTest(const Scene& scene, glm::vec2 point, glm::vec2 screen) {
  const std::vector<GameObject*> order = DrawOrder(scene);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (CatchesClicks(**it) && RectOf(**it, screen).Contains(point)) return *it;
  }
  return nullptr;
}

namespace {

void SetSlider(Slider& slider, GameObject& object, glm::vec2 point, glm::vec2 screen) {
  const UiRect rect = RectOf(object, screen);
  const float width = std::max(1.0f, rect.size().x);
  slider.value = std::clamp((point.x - rect.min.x) / width, 0.0f, 1.0f);
  Invoke(slider.onChange, OpArg(static_cast<int>(slider.value * 100.0f + 0.5f)));
}

void Click(GameObject& control) {
  if (auto* button = control.GetComponent<Button>(); button && button->interactable) {
    const ObjectRef hide = button->hide, show = button->show;
    Invoke(button->onClick);
    if (hide) hide->SetActive(false);
    if (show) show->SetActive(true);
  } else if (auto* toggle = control.GetComponent<Toggle>(); toggle && toggle->interactable) {
    toggle->isOn = !toggle->isOn;
    Invoke(toggle->onChange, OpArg(toggle->isOn));
  }
}

}  // namespace

bool Pointer::Down(Scene& scene, glm::vec2 point, glm::vec2 screen) {
  GameObject* hit = HitTest(scene, point, screen);
  pressed_ = nullptr;
  last_ = point;
  if (hit == nullptr) return false;
  GameObject* control = ControlOf(hit);
  if (control == nullptr || !Interactable(*control)) return true;  // a panel swallows it
  pressed_ = control;
  if (auto* slider = control->GetComponent<Slider>(); slider && slider->interactable)
    SetSlider(*slider, *control, point, screen);
  return true;
}

void Pointer::Move(Scene&, glm::vec2 point, glm::vec2 screen) {
  GameObject* control = pressed_.get();
  const glm::vec2 delta = point - last_;
  last_ = point;
  if (control == nullptr) return;
  if (auto* slider = control->GetComponent<Slider>(); slider && slider->interactable) {
    SetSlider(*slider, *control, point, screen);
  } else if (auto* scroll = control->GetComponent<ScrollView>()) {
    const float view = RectOf(*control, screen).size().y / CanvasScale(screen);
    const float top = std::max(0.0f, scroll->contentHeight - view);
    scroll->scroll = std::clamp(scroll->scroll + delta.y / CanvasScale(screen), 0.0f, top);
  }
}

bool Pointer::Up(Scene& scene, glm::vec2 point, glm::vec2 screen) {
  GameObject* control = pressed_.get();
  pressed_ = nullptr;
  if (control == nullptr || !control->activeInHierarchy() || !Interactable(*control)) return false;
  if (control->GetComponent<Slider>() || control->GetComponent<ScrollView>()) return false;
  GameObject* hit = HitTest(scene, point, screen);
  if (hit == nullptr || ControlOf(hit) != control) return false;
  Click(*control);
  return true;
}

}  // namespace ui
}  // namespace engine
