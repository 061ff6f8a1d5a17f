#pragma once

#include "platform/core/behaviour.h"

namespace game {

// A second behaviour of the store screen whose buttons do nothing.
class StoreManager : public engine::Behaviour {
 public:
  const engine::OperationTable& operations() const override;

  void UpgradeMagnet() {}
  void UpgradeShield() {}
  void UpgradeSpeedBooster() {}
  void UpgradeDoubleCoins() {}
  void BuyAngelEmoji() {}
};

}  // namespace game
