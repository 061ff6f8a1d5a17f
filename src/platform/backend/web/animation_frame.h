#pragma once

namespace engine::web {

// Gives the browser its turn until its next animation frame, the time it draws the page: the
// frame just drawn is shown then, and the game's next frame is drawn when the browser is ready
// for it rather than ahead of its compositor (software WebGL would queue frames it never shows
// and stall a later GL call until they are drawn). Returns the animation frame's time stamp in
// milliseconds.
double WaitForAnimationFrame();

}  // namespace engine::web
