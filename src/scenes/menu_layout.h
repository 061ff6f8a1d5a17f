#pragma once

#include "platform/core/scene.h"

namespace game {

// The main menu: every control on it, its place, its words and what it does, in one table
// (menu_layout.cpp), over the grid of layout::menu. Objects the managers made on the menu
// (the coins text, the store button, the daily area) get their place and look there too.
// Runs first of the interface layout; the screens the menu opens exist by then, but for the
// ones made later (more games), which ConnectMenu links once the whole scene is laid out.
void LayOutMenu(engine::Scene& scene);
void ConnectMenu(engine::Scene& scene);

}  // namespace game
