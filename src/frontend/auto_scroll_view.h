#pragma once

#include "platform/core/behaviour.h"

namespace engine {
class ScrollView;
}

namespace game {

// Carries a scroll range for its scroll view; no operation uses it, and showing the object
// changes nothing.
class AutoScrollView : public engine::Behaviour {
 public:
  engine::ScrollView* _bar = nullptr;
  float startValue = 0.0f;
  float endValue = 1.0f;

  const engine::OperationTable& operations() const override;
};

}  // namespace game
