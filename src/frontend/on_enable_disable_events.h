#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/widgets.h"

namespace game {

// Runs the actions bound in the scene when its object is shown (onEnable) or hidden
// (onDisable), each list in order; an empty list does nothing.
class OnEnable_Disable_Events : public engine::Behaviour {
 public:
  std::vector<engine::OperationBinding> onEnable;
  std::vector<engine::OperationBinding> onDisable;

  const engine::OperationTable& operations() const override;

 protected:
  // At once, whenever the behaviour becomes active and enabled / stops being so.
  void OnShown() override;
  void OnHidden() override;
};

}  // namespace game
