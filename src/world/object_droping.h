#pragma once

#include "platform/anim/animator.h"
#include "platform/core/behaviour.h"

namespace game {

// Something that drops as she passes: her contact sets the animator boolean "Yes" (what
// drops, and how, is the animator's), and every contact sets it back 4 s later.
class Object_Droping : public engine::Behaviour {
 public:
  static constexpr double kResetAfter = 4.0;

  const engine::OperationTable& operations() const override;
  void ResetObject();

 protected:
  void OnContactEnter(const engine::Contact& contact) override;

 private:
  engine::Animator* animator_ = nullptr;  // the nearest one, from the object up
};

// The same behaviour under the second name designers put on droppers.
class _Droping : public Object_Droping {
 public:
  const engine::OperationTable& operations() const override;
};

}  // namespace game
