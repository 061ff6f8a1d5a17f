#pragma once

#include <string>

namespace engine::sdl {

// Shows text in a small window of its own with an OK button and waits until the player closes
// it: for a start that cannot go on, told in the window rather than only on a terminal the
// player may never see. False when no window could be shown (no display).
bool ShowStartFailure(const std::string& title, const std::string& text);

}  // namespace engine::sdl
