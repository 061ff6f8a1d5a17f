/*
 * Makes the five store buttons callable by name. Their methods have empty bodies, so a press
 * spends no coins and changes no stored value.
 */
#include "store/store_manager.h"

namespace game {

const engine::OperationTable& StoreManager::operations() const {
  using S = StoreManager;
  static const auto table = engine::OperationTable::Of<S>(
      "StoreManager", {{"UpgradeMagnet", &S::UpgradeMagnet},
                       {"UpgradeShield", &S::UpgradeShield},
                       {"UpgradeSpeedBooster", &S::UpgradeSpeedBooster},
                       {"UpgradeDoubleCoins", &S::UpgradeDoubleCoins},
                       {"BuyAngelEmoji", &S::BuyAngelEmoji}});
  return table;
}

}  // namespace game
