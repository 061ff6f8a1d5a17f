#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"

namespace engine {

// Placement of an interface element inside its parent's rectangle: anchors as fractions of
// the parent (origin bottom left, y up) and offsets in reference pixels (a 1080x1920 canvas,
// scaled to the screen). The object's local x and y, in reference pixels, move it further.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.0f};
  glm::vec2 anchorMax{1.0f};
  glm::vec2 offsetMin{0.0f};
  glm::vec2 offsetMax{0.0f};
  std::string_view className() const override { return "RectTransform"; }
};

enum class FillMethod { kNone, kHorizontal, kVertical, kRadial };

// A filled rectangle: a colour, or a named sprite tinted by it; fillAmount crops it.
class Image : public Component {
 public:
  glm::vec4 colour{1.0f};
  std::string sprite;  // "" plain; "round" rounded corners; "circle"
  FillMethod fillMethod = FillMethod::kNone;
  float fillAmount = 1.0f;
  bool raycastTarget = true;  // catches clicks, so elements behind it get none
  std::string_view className() const override { return "Image"; }
};

// An operation of a behaviour class, by name, as the harness's press calls it.
struct OperationBinding {
  std::string className;
  std::string operation;
  OpArg arg;
  bool empty() const { return className.empty(); }
};

// Runs the binding on the class's singleton, or else its first active behaviour; returns
// whether a target was found.
bool Invoke(const OperationBinding& binding, const OpArg& overrideArg = {});

// A click runs onClick, then hides `hide` and shows `show` (either may be empty), as a
// designer wires a button to an operation and to panels.
class Button : public Component {
 public:
  OperationBinding onClick;
  std::vector<OperationBinding> alsoOnClick;  // run after onClick, in order
  ObjectRef hide;
  ObjectRef show;
  bool interactable = true;
  std::string_view className() const override { return "Button"; }
};

// A switch: a click flips isOn and calls onChange with the new state (a bool argument).
class Toggle : public Component {
 public:
  bool isOn = true;
  OperationBinding onChange;
  bool interactable = true;
  std::string_view className() const override { return "Toggle"; }
};

// A horizontal slider from 0 to 1; onChange gets the value in percent (an int argument).
class Slider : public Component {
 public:
  float value = 1.0f;
  OperationBinding onChange;
  bool interactable = true;
  std::string_view className() const override { return "Slider"; }
};

// A vertical list whose children move by scroll (reference pixels) and are clipped to it.
class ScrollView : public Component {
 public:
  float scroll = 0.0f;
  float contentHeight = 0.0f;  // reference pixels; scroll stays within [0, content - view]
  std::string_view className() const override { return "ScrollView"; }
};

// On the interface's root (the canvas): the reading direction of its language. Right to left
// mirrors every element's place in its parent, and text aligned to one side goes to the other.
class InterfaceDirection : public Component {
 public:
  bool rightToLeft = false;
  std::string_view className() const override { return "InterfaceDirection"; }
};

// An element that keeps its places and alignment in a right-to-left interface, with everything
// under it (the HUD over the running world).
class LeftToRight : public Component {
 public:
  std::string_view className() const override { return "LeftToRight"; }
};

// The stacking layer of a top-level interface panel: a higher layer is drawn above a lower one
// and takes the touches first; within one layer the panel shown last is on top. A panel
// without one is in layer 0.
class UiLayer : public Component {
 public:
  int layer = 0;
  std::string_view className() const override { return "UiLayer"; }
};

}  // namespace engine
