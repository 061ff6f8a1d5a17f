#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/scene.h"
#include "platform/ui/widgets.h"

namespace game {

// One power-up's timer on the HUD: an icon with a ring that drains as the power-up's time runs
// out. It shows while the power-up runs and its time is not up; it times the power-up from
// the frame it started, in scaled time, as long as the store's duration says.
struct PowerUpTimerIcon {
  const char* name;          // "booster", "shield", "doubleCoins", "magnet"
  engine::GameObject* icon;  // shown while it runs
  engine::Image* ring;       // its fill: the part of the time left
  double startedAt = -1.0;   // scaled time of the start, -1 when not running
  float duration = 0.0f;     // as the store said at the start
  bool wasRunning = false;   // last frame
};

// Watches the runner's power-ups and keeps the HUD's timer icons: shown while each runs, in a
// column under the pause button in the order they were taken, their rings draining.
class PowerUpTimers : public engine::Behaviour {
 public:
  std::vector<PowerUpTimerIcon> icons;
  engine::Image* magnetFill = nullptr;  // the magnet bar's fill: the part of its time left

 protected:
  void OnFrame() override;

 private:
  bool Running(const PowerUpTimerIcon& icon) const;
  void Arrange();
};

// The HUD's places and looks: the score, coins and distance along the top, the pause button,
// the popups, the power bar and the power-up caption. Part of the interface layout.
void LayOutHud(engine::Scene& scene);

// The touches of the interface that tell a player what is what: icons beside the HUD's score,
// coins and distance, the power-up timers, the magnet's bar (a track, its time left, its
// icon), the tutorial's prompts put away under the run's panels, her figure where she fell, panels
// that fade and slide in, and (in the window) a flash and a shake of the view at a death, and a
// view tilted up while the run's end panels are up, so the place where she fell shows above the
// bear. Called once the interface is laid out.
void AddHudLook(engine::Scene& scene);

}  // namespace game
