#pragma once

#include "platform/core/behaviour.h"

namespace game {

// The water: an unprotected runner touching it falls in, with the splash, and is offered the
// revive. A shielded or boosted runner, or one whose run is already over, passes.
class DeathTrigger : public engine::Behaviour {
 public:
  const engine::OperationTable& operations() const override;

 protected:
  void OnContactEnter(const engine::Contact& contact) override;
};

}  // namespace game
