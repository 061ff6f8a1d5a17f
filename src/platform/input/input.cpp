#include "platform/input/input.h"

#include <algorithm>

namespace engine {

void Input::BeginFrame() {
  keyDown_.fill(false);
  namedKeyDown_.clear();
  mouseDown_.fill(false);
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::kEnded || t.phase == TouchPhase::kCanceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::kStationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
}

void Input::PressKey(Key key) {
  keyDown_[Index(key)] = true;
  keyHeld_[Index(key)] = true;
}

void Input::ReleaseKey(Key key) { keyHeld_[Index(key)] = false; }

void Input::PressMouseButton(int button) {
  if (button >= 0 && button < static_cast<int>(mouseDown_.size())) {
    mouseDown_[static_cast<std::size_t>(button)] = true;
  }
}

bool Input::GetMouseButtonDown(int button) const {
  return button >= 0 && button < static_cast<int>(mouseDown_.size()) &&
         mouseDown_[static_cast<std::size_t>(button)];
}

void Input::TouchEvent(TouchPhase phase, glm::vec2 position, int fingerId) {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [fingerId](const Touch& t) { return t.fingerId == fingerId; });
  const bool lifts = phase == TouchPhase::kEnded || phase == TouchPhase::kCanceled;
  // A finger never seen going down has nothing to lift; adding it would leave it held forever.
  if (it == touches_.end() && lifts) return;
  if (phase == TouchPhase::kBegan || it == touches_.end()) {
    if (it != touches_.end()) touches_.erase(it);
    touches_.push_back({fingerId, TouchPhase::kBegan, position, glm::vec2(0.0f)});
    return;
  }
  it->deltaPosition += position - it->position;
  it->position = position;
  // A finger that began this frame keeps reading "began" until the frame runs.
  if (it->phase != TouchPhase::kBegan || lifts) it->phase = phase;
}

}  // namespace engine
