#pragma once

#include <SDL.h>

#include <deque>
#include <glm/glm.hpp>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/layout.h"

namespace engine {
class Runtime;
}

namespace engine::sdl {

// Turns device events into the engine's input state: touches and mouse drags become touches
// (unless the interface takes them), Up/W and Down/S make a swipe, Left/Right/A/D tilt, Escape
// and Backspace are the back key, the right mouse button is the secondary button, and a game
// controller gives its motion sensor (or its stick and pad) as the accelerometer.
class DeviceInput {
 public:
  DeviceInput();
  ~DeviceInput();
  DeviceInput(const DeviceInput&) = delete;
  DeviceInput& operator=(const DeviceInput&) = delete;

  // After Input::BeginFrame: this frame's queued swipe steps, then the event.
  void BeginFrame(Runtime& runtime);
  void Handle(const SDL_Event& event, Runtime& runtime, glm::vec2 window);
  // Once a frame after the events: the accelerometer reading.
  void EndFrame(Runtime& runtime);

 private:
  struct Step {
    TouchPhase phase;
    glm::vec2 position;
  };
  void Key(const SDL_KeyboardEvent& key, Runtime& runtime);
  void Mouse(const SDL_Event& event, Runtime& runtime, glm::vec2 window);
  void Finger(const SDL_TouchFingerEvent& finger, Runtime& runtime);
  void ControllerButton(const SDL_ControllerButtonEvent& button, Runtime& runtime);
  void Pointer(TouchPhase phase, glm::vec2 pixel, int finger, Runtime& runtime);
  void QueueSwipe(Runtime& runtime, bool up);
  void OpenController(int index);
  glm::vec3 ControllerTilt() const;

  ui::Pointer pointer_;
  std::deque<std::vector<Step>> swipe_;
  bool mouseDown_ = false;
  bool mouseIsTouch_ = false;  // the interface did not take the press
  int tiltKeys_ = 0;           // -1 left, +1 right, 0 flat
  bool leftHeld_ = false;
  bool rightHeld_ = false;
  SDL_GameController* controller_ = nullptr;
  bool sensor_ = false;
};

}  // namespace engine::sdl
