#pragma once

#include <string_view>

#include "platform/core/component.h"

namespace engine {

// Interactability and opacity of an interface subtree: controls under a non-interactable
// group ignore clicks and touches.
class CanvasGroup : public Component {
 public:
  bool interactable = true;
  float alpha = 1.0f;
  std::string_view className() const override { return "CanvasGroup"; }
};

}  // namespace engine
