#pragma once

#include "platform/core/behaviour.h"

namespace game {

// A thrown fire or coin object: rolls along world +x with the path speed, and is hidden by its
// spawner when it reaches a "Boundary".
class ObjectScripts : public engine::Behaviour {
 public:
  float speed = 8.0f;  // its own factor on the path speed
  int index = 0;       // its entry in the spawner's objectList

  const engine::OperationTable& operations() const override;

 protected:
  // Every physics step while shown.
  void OnPhysicsStep() override;
  // A "Boundary" hides it until it is thrown again.
  void OnContactEnter(const engine::Contact& contact) override;
};

}  // namespace game
