#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/key_map.h"

namespace engine {

// kTab and kBackTab (Shift+Tab) move the interface's keyboard focus, kEnter presses the
// focused control.
enum class Key { kBack, kLeft, kRight, kUp, kDown, kTab, kBackTab, kEnter, kCount };

enum class TouchPhase { kBegan, kMoved, kStationary, kEnded, kCanceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::kBegan;
  glm::vec2 position{0.0f};       // screen pixels, origin bottom left
  glm::vec2 deltaPosition{0.0f};  // since the last frame
  bool operator==(const Touch&) const = default;
};

// Everything a behaviour can read of one frame's input, as one value: what a recording keeps.
struct InputState {
  std::array<bool, static_cast<std::size_t>(Key::kCount)> keyDown{};
  std::array<bool, static_cast<std::size_t>(Key::kCount)> keyHeld{};
  std::array<bool, 3> mouseDown{};
  glm::vec3 acceleration{0.0f, 0.0f, -1.0f};
  std::vector<Touch> touches;
  std::string namedKeyDown;  // see Input::PressNamedKey
  bool operator==(const InputState&) const = default;
};

// The input state of one frame, written by the backend (device events or the headless script)
// before the frame runs, and read by behaviours.
class Input {
 public:
  // Backend side.
  void BeginFrame();  // clears this-frame events; ended touches are dropped
  void PressKey(Key key);
  void ReleaseKey(Key key);
  void PressMouseButton(int button);
  // A screen of the device over the game (a service's own screen) took this frame's press of
  // key: the game does not see it.
  void TakeKeyDown(Key key) { state_.keyDown[Index(key)] = false; }
  void SetAcceleration(glm::vec3 g) { state_.acceleration = g; }
  // The name of a key that went down this frame, whatever it is bound to ("Space", "J").
  void PressNamedKey(std::string name) { state_.namedKeyDown = std::move(name); }
  // A raw touch event in screen pixels; begin adds a finger, move and end update it.
  void TouchEvent(TouchPhase phase, glm::vec2 position, int fingerId);

  // The whole state, for a recording and its replay.
  const InputState& state() const { return state_; }
  void Restore(const InputState& state) { state_ = state; }

  // Behaviour side.
  bool GetKeyDown(Key key) const { return state_.keyDown[Index(key)]; }
  bool GetKey(Key key) const { return state_.keyHeld[Index(key)]; }
  bool GetMouseButtonDown(int button) const;
  glm::vec3 acceleration() const { return state_.acceleration; }
  int touchCount() const { return static_cast<int>(state_.touches.size()); }
  const Touch& GetTouch(int index) const {
    return state_.touches.at(static_cast<std::size_t>(index));
  }
  // The key named by PressNamedKey this frame, or "".
  const std::string& namedKeyDown() const { return state_.namedKeyDown; }

  // The desktop keys of the run's actions; the game sets them from the player's choice.
  KeyMap& keyMap() { return keyMap_; }
  const KeyMap& keyMap() const { return keyMap_; }
  // While the game waits for the player to press a new key, keys only name themselves: none
  // acts (no jump, no back key) until it is switched off.
  void SetListeningForKey(bool listening) { listeningForKey_ = listening; }
  bool listeningForKey() const { return listeningForKey_; }

 private:
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  InputState state_;
  KeyMap keyMap_;
  bool listeningForKey_ = false;
};

}  // namespace engine
