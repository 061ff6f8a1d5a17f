/*
 * Invokes the scene's bound actions in list order, one list on being shown and the other on being
 * hidden.
 */
#include "frontend/on_enable_disable_events.h"

namespace game {

namespace {

void RunAll(const std::vector<engine::OperationBinding>& actions) {
  for (const engine::OperationBinding& action : actions) engine::Invoke(action);
}

}  // namespace

const engine::OperationTable& OnEnable_Disable_Events::operations() const {
  // Empty, as the class offers no operations.
  static const auto table =
      engine::OperationTable::Of<OnEnable_Disable_Events>("OnEnable_Disable_Events", {});
  return table;
}

void OnEnable_Disable_Events::OnShown() { RunAll(onEnable); }

void OnEnable_Disable_Events::OnHidden() { RunAll(onDisable); }

}  // namespace game
