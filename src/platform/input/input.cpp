/*
 * Turns key, mouse and touch calls into the state of one frame. BeginFrame must come before the
 * frame's first press, since it wipes the this-frame flags and settles the touches; the calls
 * after it add to what is left. Held keys survive it until ReleaseKey.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace engine {

void Input::BeginFrame() {
  state_.keyDown.fill(false);
  state_.namedKeyDown.clear();
  state_.mouseDown.fill(false);
  // Lifted fingers go here, not in TouchEvent, so the frame in which they lift can still read
  // them.
  std::erase_if(state_.touches, [](const Touch& t) {
    return t.phase == TouchPhase::kEnded || t.phase == TouchPhase::kCanceled;
  });
  for (Touch& t : state_.touches) {
    t.phase = TouchPhase::kStationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
}

void Input::PressKey(Key key) {
  state_.keyDown[Index(key)] = true;
  state_.keyHeld[Index(key)] = true;
}

void Input::ReleaseKey(Key key) { state_.keyHeld[Index(key)] = false; }

void Input::PressMouseButton(int button) {
  if (button >= 0 && button < static_cast<int>(state_.mouseDown.size())) {
    state_.mouseDown[static_cast<std::size_t>(button)] = true;
  }
}

bool Input::GetMouseButtonDown(int button) const {
  return button >= 0 && button < static_cast<int>(state_.mouseDown.size()) &&
         state_.mouseDown[static_cast<std::size_t>(button)];
}

void Input::TouchEvent(TouchPhase phase, glm::vec2 position, int fingerId) {
  auto it = std::find_if(state_.touches.begin(), state_.touches.end(),
                         [fingerId](const Touch& t) { return t.fingerId == fingerId; });
  const bool lifts = phase == TouchPhase::kEnded || phase == TouchPhase::kCanceled;
  // A finger never seen going down has nothing to lift; adding it would leave it held forever.
  if (it == state_.touches.end() && lifts) return;
  if (phase == TouchPhase::kBegan || it == state_.touches.end()) {
    // Replacing the old touch means TouchEvent never lists a finger twice.
    if (it != state_.touches.end()) state_.touches.erase(it);
    state_.touches.push_back({fingerId, TouchPhase::kBegan, position, glm::vec2(0.0f)});
    return;
  }
  // Moves within one frame add up: x from 10 to 14 and then to 13 gives 4 - 1 = 3.
  it->deltaPosition += position - it->position;
  it->position = position;
  // A finger that began this frame keeps reading "began" until the frame runs.
  if (it->phase != TouchPhase::kBegan || lifts) it->phase = phase;
}

}  // namespace engine
