/*
 * Puts a list back at its start position each time it is shown, working out the scroll offset from
 * the list's height on the current screen.
 */
#include "frontend/auto_scroll_view.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace game {

const engine::OperationTable& AutoScrollView::operations() const {
  static const auto table = engine::OperationTable::Of<AutoScrollView>("AutoScrollView", {});
  return table;
}

// How far the list can scroll depends on the height it has on this screen.
void AutoScrollView::OnShown() {
  if (_bar == nullptr || !engine::Runtime::Exists()) return;
  const auto& app = engine::Application();
  const glm::vec2 screen(static_cast<float>(app.screenWidth()),
                         static_cast<float>(app.screenHeight()));
  const float view =
      engine::ui::RectOf(_bar->gameObject(), screen).size().y / engine::ui::CanvasScale(screen);
  // Content shorter than the view gives 0, not a negative range. With content 900 and view 600 the
  // range is 300, so startValue 0.5 scrolls to 150.
  const float range = std::max(0.0f, _bar->contentHeight - view);
  _bar->scroll = std::clamp(startValue, 0.0f, 1.0f) * range;
}

}  // namespace game
