/*
 * Hides its object a fixed time after its first frame, through a delayed call by name.
 */
#include "frontend/auto_set_active.h"

#include "platform/core/game_object.h"

namespace game {

const engine::OperationTable& AutoSetActive::operations() const {
  static const auto table = engine::OperationTable::Of<AutoSetActive>(
      "AutoSetActive", {{"SetActive", &AutoSetActive::SetActive}});
  return table;
}

// The string must stay the name listed in operations().
void AutoSetActive::OnFirstFrame() { Invoke("SetActive", kShownSeconds); }

void AutoSetActive::SetActive() { gameObject().SetActive(false); }

}  // namespace game
