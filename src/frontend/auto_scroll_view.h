#pragma once

#include "platform/core/behaviour.h"

namespace engine {
class ScrollView;
}

namespace game {

// Carries a scroll range for its scroll view, as fractions of how far the list can scroll
// (0 its top, 1 its end). Whenever its object is shown the list starts at startValue, so a
// list opened again starts at its top rather than where it was left.
class AutoScrollView : public engine::Behaviour {
 public:
  engine::ScrollView* _bar = nullptr;
  float startValue = 0.0f;
  float endValue = 1.0f;

  const engine::OperationTable& operations() const override;

 protected:
  // At once, whenever the behaviour becomes active and enabled.
  void OnShown() override;
};

}  // namespace game
