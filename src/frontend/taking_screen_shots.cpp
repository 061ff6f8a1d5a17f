/*
 * Polls the secondary mouse button each frame and saves a capture named from a counter. The
 * counter is raised before it is logged, so the log shows the number the next capture will use.
 */
#include "frontend/taking_screen_shots.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace game {

const engine::OperationTable& ScreenShots::operations() const {
  static const auto table = engine::OperationTable::Of<ScreenShots>("ScreenShots", {});
  return table;
}

const engine::OperationTable& TakingScreenShots::operations() const {
  static const auto table = engine::OperationTable::Of<TakingScreenShots>("TakingScreenShots", {});
  return table;
}

void TakingScreenShots::OnFrame() {
  if (!engine::GameInput().GetMouseButtonDown(1)) return;
  engine::Application().CaptureScreenshot("level ScreenShot" + std::to_string(current) + ".png",
                                          kScale);
  ++current;
  engine::Log::Info(std::to_string(current));
}

}  // namespace game
