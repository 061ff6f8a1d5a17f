#pragma once

#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace game {

// The one stacking order of the interface, bottom first. Every top-level panel names its layer;
// within a layer the panel shown last is drawn on top and takes the touches.
enum class Layer : int {
  kMenu = 0,     // the main menu and its world
  kScreens = 1,  // store, stats, objectives, characters, languages, leaderboard, more games
  kRun = 2,      // the HUD, the countdown, in-run prompts
  kResults = 3,  // save-me, game over, the objectives panel
  kOffers = 4,   // loading offer, rate us, settings question, consent, popups
  kQuit = 5,     // the quit question
  kAds = 6,      // ad overlays
};

inline void SetLayer(engine::GameObject& panel, Layer layer) {
  auto* component = panel.GetComponent<engine::UiLayer>();
  if (component == nullptr) component = &panel.AddComponent<engine::UiLayer>();
  component->layer = static_cast<int>(layer);
}

}  // namespace game
