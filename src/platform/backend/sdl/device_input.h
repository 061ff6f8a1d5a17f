#pragma once

#include <SDL.h>

#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/layout.h"

namespace engine {
class Runtime;
}

namespace engine::sdl {

// Turns device events into the engine's input state: touches and mouse drags become touches
// (unless the interface takes them), the jump and slide keys of the input's key map (Up/W and
// Down/S unless the player chose others) make a swipe, its left and right keys tilt, its pause
// key taps the pause control, Escape and Backspace are the back key, Tab and Enter move and
// press the interface's focus, the right mouse button is the secondary button, and a game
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
  // A touch in screen pixels (origin bottom left), from the device or a script: what sits on
  // top sees it first (the full-screen advertisement, then the interface); the rest is a touch
  // of the game. A device finger that moves or lifts in the frame it went down shows that in
  // the next frame, so the game sees where every stroke began; a script's touches land as
  // written, as they do headless.
  void Touch(TouchPhase phase, glm::vec2 pixel, int finger, Runtime& runtime,
             bool fromDevice = false);
  // What is drawn over the interface: returns whether it takes a finger that goes down at
  // pixel (and with it the finger's moves and lift).
  using Overlay = std::function<bool(glm::vec2 pixel)>;
  void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

 private:
  struct Step {
    TouchPhase phase;
    glm::vec2 position;
  };
  void Key(const SDL_KeyboardEvent& key, Runtime& runtime);
  void Mouse(const SDL_Event& event, Runtime& runtime, glm::vec2 window);
  void Finger(const SDL_TouchFingerEvent& finger, Runtime& runtime);
  void ControllerButton(const SDL_ControllerButtonEvent& button, Runtime& runtime);
  void QueueSwipe(Runtime& runtime, bool up);
  void TapPauseControl(Runtime& runtime);
  void OpenController(int index);
  glm::vec3 ControllerTilt() const;

  ui::Pointer pointer_;
  int pointerFinger_ = -1;  // the finger whose press the interface holds
  Overlay overlay_;
  std::map<int, bool> taken_;  // finger -> its press was taken above the game
  struct Deferred {
    TouchPhase phase;
    glm::vec2 pixel;
    int finger;
  };
  std::vector<int> begun_;          // device fingers that went down in this frame
  std::vector<int> moved_;          // device fingers that moved in this frame
  std::vector<Deferred> deferred_;  // their later events, for the next frame
  void Deliver(const Deferred& event, Runtime& runtime);
  std::deque<std::vector<Step>> swipe_;
  bool mouseDown_ = false;
  int tiltKeys_ = 0;  // -1 left, +1 right, 0 flat
  bool leftHeld_ = false;
  bool rightHeld_ = false;
  SDL_GameController* controller_ = nullptr;
  bool sensor_ = false;
};

}  // namespace engine::sdl
