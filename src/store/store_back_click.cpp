/*
 * Makes the store's back button callable by name and forwards its press to AdsUtility, which is
 * passed 1.
 */
#include "store/store_back_click.h"

#include "services/ads_utility.h"

namespace game {

const engine::OperationTable& StoreBackClick::operations() const {
  static const auto table = engine::OperationTable::Of<StoreBackClick>(
      "StoreBackClick", {{"BackBtbCallBack", &StoreBackClick::BackBtbCallBack}});
  return table;
}

void StoreBackClick::BackBtbCallBack() { AdsUtility::showAd(1); }

}  // namespace game
