#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/game_object.h"

namespace engine {

class Scene;
class Button;
class Toggle;
class Slider;
class ScrollView;

// A screen rectangle in pixels, origin bottom left, y up.
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
  }
  glm::vec2 size() const { return max - min; }
};

namespace ui {

constexpr glm::vec2 kReference{1080.0f, 1920.0f};

// Reference pixels to screen pixels: the canvas fits the screen.
float CanvasScale(glm::vec2 screen);

// The rectangle the interface is laid out in: the whole screen, or on a screen wider than the
// reference's shape a centred column of that shape.
UiRect CanvasRect(glm::vec2 screen);

// The element's rectangle: anchors and offsets of each RectTransform up to the canvas (the
// screen); an object without one fills its parent. A scroll view moves its children.
UiRect RectOf(const GameObject& object, glm::vec2 screen);

// Whether the element is laid out mirrored: its root's InterfaceDirection is right to left
// and no LeftToRight is on it or above it. RectOf places it so, and its text aligned to one
// side goes to the other.
bool Mirrored(const GameObject& object);

// Interactable: no canvas group above it says otherwise.
bool Interactable(const GameObject& object);

// The interface elements of the scene in drawing order, shown ones only: the subtree of the
// object named "Canvas". Its top-level panels (and panels with a layer of their own) are drawn
// by their UiLayer, lowest first, and within a layer in the order they were last shown; each
// is drawn with its own elements, parents before children, in creation order.
std::vector<GameObject*> DrawOrder(const Scene& scene);

// What a click at point reaches: the topmost shown element under it that catches clicks
// (images with raycastTarget, buttons, toggles, sliders, scroll views), or null. What a list
// holds outside its view takes no click.
GameObject* HitTest(const Scene& scene, glm::vec2 point, glm::vec2 screen);

// Clicks a button or flips a toggle as a finger's press and release on it would, when it is
// interactable; returns whether it did.
bool Click(GameObject& control);
// Told of every click after the control's own bindings ran (the game plays its click sound
// here); empty by default.
std::function<void(GameObject&)>& ClickListener();

// The button or toggle a finger (or the mouse) holds down right now, or null: it is drawn
// pressed until the finger lifts.
const GameObject* HeldControl();

// Pointer handling of the interface: a press and a release on the same control clicks it;
// a drag inside a scroll view scrolls it, also one that began on a button or switch in it.
class Pointer {
 public:
  // Returns whether the interface took the press (so it is not also a swipe).
  bool Down(Scene& scene, glm::vec2 point, glm::vec2 screen);
  void Move(Scene& scene, glm::vec2 point, glm::vec2 screen);
  // Returns whether a control was clicked.
  bool Up(Scene& scene, glm::vec2 point, glm::vec2 screen);

 private:
  void Record(int kind, glm::vec2 point, glm::vec2 screen) const;
  std::uint32_t id_ = NewPointerId();  // names it in a recording of the launch
  static std::uint32_t NewPointerId();
  // How far (reference pixels) a finger moves from a control in a list before it drags the list.
  static constexpr float kDragPixels = 30.0f;
  ObjectRef pressed_;
  glm::vec2 last_{0.0f};
  glm::vec2 start_{0.0f};  // where the press began
};

}  // namespace ui
}  // namespace engine
