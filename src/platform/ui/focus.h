#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace engine {
class Scene;
}

namespace engine::ui {

// The controls the keyboard can reach now, in reading order (top to bottom, then left to
// right, or right to left in a mirrored interface): shown, interactable buttons, toggles and
// sliders that a tap at their centre would reach, so nothing covers them (a screen over the
// menu leaves only its own). A control in a list that scrolls counts where the list can be
// reached, in its view or not: the focus scrolls it into the view.
std::vector<GameObject*> FocusableControls(const Scene& scene, glm::vec2 screen);

// How far the ring the window draws round the focused control may reach outside it, in
// reference pixels: a list keeps this much room above its first control and below its last,
// and the focus scrolls a control into view with this much round it.
inline constexpr float kFocusRingReach = 36.0f;

// The control the keyboard focus is on (drawn with a ring), or null.
const GameObject* FocusedControl();

// The interface worked by the keyboard alone: Tab moves the focus to the next reachable
// control and Shift+Tab to the one before (from none, the first or the last), Enter presses
// the focused one as a tap would. A focus on a control that is no longer reachable (hidden,
// covered by a screen shown over it) is dropped.
class FocusNavigation : public Behaviour {
 public:
  const OperationTable& operations() const override;

 protected:
  // Every frame, whatever the time scale.
  void OnFrame() override;
  void OnDestroyed() override;
};

}  // namespace engine::ui
