/*
 * Gives the view its operation table, built once with no operations listed.
 */
#include "platform/sdk/native_ad_view.h"

namespace engine {

const OperationTable& NativeAdView::operations() const {
  static const auto table = OperationTable::Of<NativeAdView>("NativeAdView", {});
  return table;
}

}  // namespace engine
