#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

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

// A screen wider than the reference's shape (a landscape window) gets the portrait interface
// in a centred column of that shape; the world is drawn on the whole screen behind it.
UiRect CanvasRect(glm::vec2 screen) {
  const float width = std::min(screen.x, screen.y * kReference.x / kReference.y);
  const float left = std::floor((screen.x - width) / 2.0f);
  return {{left, 0.0f}, {left + width, screen.y}};
}

namespace {

UiRect Place(const UiRect& parent, const RectTransform& rt, float scale) {
  const glm::vec2 size = parent.size();
  return {parent.min + size * rt.anchorMin + rt.offsetMin * scale,
          parent.min + size * rt.anchorMax + rt.offsetMax * scale};
}

}  // namespace

bool Mirrored(const GameObject& object) {
  const GameObject* root = &object;
  for (const GameObject* o = &object; o != nullptr; o = o->parentObject()) {
    if (o->GetComponent<LeftToRight>() != nullptr) return false;
    root = o;
  }
  const auto* direction = root->GetComponent<InterfaceDirection>();
  return direction != nullptr && direction->rightToLeft;
}

UiRect RectOf(const GameObject& object, glm::vec2 screen) {
  const GameObject* parent = object.parentObject();
  UiRect rect = parent ? RectOf(*parent, screen) : CanvasRect(screen);
  const float scale = CanvasScale(screen);
  if (parent != nullptr) {
    if (const auto* scroll = parent->GetComponent<ScrollView>()) {
      rect.min.y += scroll->scroll * scale;
      rect.max.y += scroll->scroll * scale;
    }
  }
  if (const auto* rt = object.GetComponent<RectTransform>()) {
    const UiRect within = rect;
    rect = Place(rect, *rt, scale);
    // The transform's local x and y move the element, so that slides and tweens show.
    const glm::vec2 moved = glm::vec2(object.transform().localPosition()) * scale;
    rect.min += moved;
    rect.max += moved;
    if (parent != nullptr && Mirrored(object)) {
      const float sum = within.min.x + within.max.x;
      rect = {{sum - rect.max.x, rect.min.y}, {sum - rect.min.x, rect.max.y}};
    }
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

// One stacking root (a top-level panel, or a panel with a layer of its own) and the part of
// its subtree that is drawn with it.
struct Stack {
  int layer = 0;
  std::uint64_t shown = 0;
  std::vector<GameObject*> objects;
};

// A panel inside another one is drawn after it: its show counts from its parent's.
void Collect(GameObject& object, bool topLevel, std::size_t stack, std::uint64_t shown,
             std::vector<Stack>& stacks) {
  if (!object.activeInHierarchy() || object.isDestroyed()) return;
  shown = std::max(shown, object.shownOrder());
  const auto* layer = object.GetComponent<UiLayer>();
  if (layer != nullptr || topLevel) {
    stacks.push_back({layer ? layer->layer : 0, shown, {}});
    stack = stacks.size() - 1;
  }
  stacks[stack].objects.push_back(&object);
  for (Transform* child : object.transform().children())
    Collect(child->gameObject(), false, stack, shown, stacks);
}

bool CatchesClicks(const GameObject& object) {
  if (const auto* image = object.GetComponent<Image>(); image && image->raycastTarget) return true;
  return object.GetComponent<Button>() || object.GetComponent<Toggle>() ||
         object.GetComponent<Slider>() || object.GetComponent<ScrollView>();
}

// The control a hit element belongs to: itself or the nearest parent with one. A toggle that
// only shows a state (not interactable) is no control, so a drag over it scrolls its list.
GameObject* ControlOf(GameObject* hit) {
  for (GameObject* o = hit; o != nullptr; o = o->parentObject()) {
    const auto* toggle = o->GetComponent<Toggle>();
    if (o->GetComponent<Button>() || (toggle && toggle->interactable) ||
        o->GetComponent<Slider>() || o->GetComponent<ScrollView>())
      return o;
  }
  return nullptr;
}

}  // namespace

std::vector<GameObject*> DrawOrder(const Scene& scene) {
  std::vector<GameObject*> order;
  GameObject* canvas = scene.Find("Canvas");
  if (canvas == nullptr || !canvas->activeInHierarchy() || canvas->isDestroyed()) return order;
  order.push_back(canvas);
  std::vector<Stack> stacks;
  for (Transform* child : canvas->transform().children())
    Collect(child->gameObject(), true, 0, 0, stacks);
  std::stable_sort(stacks.begin(), stacks.end(), [](const Stack& a, const Stack& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.shown < b.shown;
  });
  for (const Stack& stack : stacks)
    order.insert(order.end(), stack.objects.begin(), stack.objects.end());
  return order;
}

namespace {

// Whether the point lies in the view of every list the element scrolls in: what a list
// holds outside its view is not drawn, and not tapped either.
bool InListViews(const GameObject& object, glm::vec2 point, glm::vec2 screen) {
  for (const GameObject* o = object.parentObject(); o != nullptr; o = o->parentObject()) {
    if (o->GetComponent<ScrollView>() != nullptr && !RectOf(*o, screen).Contains(point))
      return false;
  }
  return true;
}

}  // namespace

GameObject* HitTest(const Scene& scene, glm::vec2 point, glm::vec2 screen) {
  const std::vector<GameObject*> order = DrawOrder(scene);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (CatchesClicks(**it) && RectOf(**it, screen).Contains(point) &&
        InListViews(**it, point, screen))
      return *it;
  }
  return nullptr;
}

namespace {

// Mirrored in a right-to-left interface, a slider's start is its right end.
void SetSlider(Slider& slider, GameObject& object, glm::vec2 point, glm::vec2 screen) {
  const UiRect rect = RectOf(object, screen);
  const float width = std::max(1.0f, rect.size().x);
  const float along = Mirrored(object) ? rect.max.x - point.x : point.x - rect.min.x;
  slider.value = std::clamp(along / width, 0.0f, 1.0f);
  Invoke(slider.onChange, OpArg(static_cast<int>(slider.value * 100.0f + 0.5f)));
}

ObjectRef& Held() {
  static ObjectRef held;
  return held;
}

}  // namespace

bool Click(GameObject& control) {
  if (auto* button = control.GetComponent<Button>(); button && button->interactable) {
    const ObjectRef hide = button->hide, show = button->show;
    const std::vector<OperationBinding> more = button->alsoOnClick;
    Invoke(button->onClick);
    for (const OperationBinding& binding : more) Invoke(binding);
    if (hide) hide->SetActive(false);
    if (show) show->SetActive(true);
  } else if (auto* toggle = control.GetComponent<Toggle>(); toggle && toggle->interactable) {
    toggle->isOn = !toggle->isOn;
    Invoke(toggle->onChange, OpArg(toggle->isOn));
  } else {
    return false;
  }
  if (ClickListener()) ClickListener()(control);
  return true;
}

std::function<void(GameObject&)>& ClickListener() {
  static std::function<void(GameObject&)> listener;
  return listener;
}

const GameObject* HeldControl() { return Held().get(); }

std::uint32_t Pointer::NewPointerId() { return Recorder::NewPointerId(); }

// Every press, move and lift reaches the launch's recording, so that a replay works the
// interface as the player did.
void Pointer::Record(int kind, glm::vec2 point, glm::vec2 screen) const {
  if (!Runtime::Exists() || !Runtime::Get().recorder().active()) return;
  RecordedEvent event;
  event.kind = static_cast<RecordedEvent::Kind>(kind);
  event.pointer = id_;
  event.point = point;
  event.screen = screen;
  Runtime::Get().recorder().Event(std::move(event));
}

bool Pointer::Down(Scene& scene, glm::vec2 point, glm::vec2 screen) {
  Record(static_cast<int>(RecordedEvent::Kind::kPointerDown), point, screen);
  GameObject* hit = HitTest(scene, point, screen);
  pressed_ = nullptr;
  last_ = point;
  if (hit == nullptr) return false;
  GameObject* control = ControlOf(hit);
  if (control == nullptr || !Interactable(*control)) return true;  // a panel swallows it
  pressed_ = control;
  start_ = point;
  if (control->GetComponent<Button>() || control->GetComponent<Toggle>()) Held() = control;
  if (auto* slider = control->GetComponent<Slider>(); slider && slider->interactable)
    SetSlider(*slider, *control, point, screen);
  return true;
}

void Pointer::Move(Scene&, glm::vec2 point, glm::vec2 screen) {
  Record(static_cast<int>(RecordedEvent::Kind::kPointerMove), point, screen);
  GameObject* control = pressed_.get();
  const glm::vec2 delta = point - last_;
  last_ = point;
  if (control == nullptr) return;
  // A finger that moves on from a button or a switch in a list drags the list instead: the
  // press is then no click.
  if (!control->GetComponent<Slider>() && !control->GetComponent<ScrollView>() &&
      std::abs(point.y - start_.y) > kDragPixels * CanvasScale(screen)) {
    for (GameObject* o = control->parentObject(); o != nullptr; o = o->parentObject()) {
      if (o->GetComponent<ScrollView>() == nullptr) continue;
      if (Held().get() == control) Held() = nullptr;
      pressed_ = o;
      control = o;
      break;
    }
  }
  if (auto* slider = control->GetComponent<Slider>(); slider && slider->interactable) {
    SetSlider(*slider, *control, point, screen);
  } else if (auto* scroll = control->GetComponent<ScrollView>()) {
    const float view = RectOf(*control, screen).size().y / CanvasScale(screen);
    const float top = std::max(0.0f, scroll->contentHeight - view);
    scroll->scroll = std::clamp(scroll->scroll + delta.y / CanvasScale(screen), 0.0f, top);
  }
}

bool Pointer::Up(Scene& scene, glm::vec2 point, glm::vec2 screen) {
  Record(static_cast<int>(RecordedEvent::Kind::kPointerUp), point, screen);
  GameObject* control = pressed_.get();
  pressed_ = nullptr;
  if (control != nullptr && Held().get() == control) Held() = nullptr;
  if (control == nullptr || !control->activeInHierarchy() || !Interactable(*control)) return false;
  if (control->GetComponent<Slider>() || control->GetComponent<ScrollView>()) return false;
  GameObject* hit = HitTest(scene, point, screen);
  if (hit == nullptr || ControlOf(hit) != control) return false;
  Click(*control);
  return true;
}

}  // namespace ui
}  // namespace engine
