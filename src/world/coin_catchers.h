#pragma once

// Catchers and cleaners for coins and spawned objects.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace game {

// A coin touching it counts one coin (one also while double coins run) and is hidden.
class CatchCoins : public engine::Behaviour {
 public:
  const engine::OperationTable& operations() const override;

 protected:
  void OnContactEnter(const engine::Contact& contact) override;
};

// A coin staying in its volume is hidden, without counting.
class SetTrigger : public engine::Behaviour {
 public:
  const engine::OperationTable& operations() const override;

 protected:
  void OnContactStay(const engine::Contact& contact) override;
};

// An object touching it whose tag is in `tags` is destroyed.
class DestroyOnCollision : public engine::Behaviour {
 public:
  std::vector<std::string> tags;
  const engine::OperationTable& operations() const override;

 protected:
  void OnContactEnter(const engine::Contact& contact) override;
};

}  // namespace game
