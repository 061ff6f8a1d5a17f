/*
 * Turns the real time since a panel was last shown into an eased progress from 0 to 1.
 */
#include "platform/ui/show_transition.h"

#include <algorithm>

#include "platform/app/runtime.h"
#include "platform/core/core_runtime.h"
#include "platform/core/game_object.h"

namespace engine {

float ShowTransition::Progress(double realtime) const {
  if (duration <= 0.0f) return 1.0f;
  if (Runtime::Exists() && Application().reducedMotion()) return 1.0f;
  // Halfway through, t is 0.5 and the result 0.75; a time before shownAt_ clamps to 0.
  const float t = std::clamp(static_cast<float>((realtime - shownAt_) / duration), 0.0f, 1.0f);
  // Fast at first, settling gently into place.
  return 1.0f - (1.0f - t) * (1.0f - t);
}

void ShowTransition::OnShown() {
  if (CoreRuntime::Exists()) shownAt_ = GameTime().realtime();
}

}  // namespace engine
