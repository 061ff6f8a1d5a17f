#include "frontend/auto_scroll_view.h"

namespace game {

const engine::OperationTable& AutoScrollView::operations() const {
  static const auto table = engine::OperationTable::Of<AutoScrollView>("AutoScrollView", {});
  return table;
}

}  // namespace game
