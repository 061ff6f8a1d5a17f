#pragma once

namespace engine {
class Runtime;
}  // namespace engine

namespace engine::web {

// The device's tilt as the page last read it (its motion events, in units of gravity with the
// game's axes), given to the frame's input when a reading has come; without one the input's
// reading is left alone, so keys and a script's tilt hold.
void ApplyDeviceMotion(Runtime& runtime);

}  // namespace engine::web
