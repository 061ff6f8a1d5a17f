/*
 * Keeps a list of fingers between frames, so that a touch can be judged by how far it has moved
 * since it went down: Update first drops the fingers that are gone, then adds new ones and marks
 * swipes, and last lets the newest remaining tap steer.
 */
#include "runner/tap_steering.h"

#include <algorithm>

namespace game {

namespace {

float HalfOf(float x, float screenWidth) {
  const float middle = screenWidth * 0.5f;
  return x < middle ? -1.0f : x > middle ? 1.0f : 0.0f;
}

}  // namespace

TapSteering::Reading TapSteering::Update(const engine::Input& input, float screenWidth,
                                         double now) {
  Reading reading;
  // Runs before the additions: an id reused by a new touch must lose its old start, or its
  // distance would be measured from there.
  std::erase_if(fingers_, [&](const Finger& f) {
    for (int i = 0; i < input.touchCount(); ++i)
      if (input.GetTouch(i).fingerId == f.id &&
          input.GetTouch(i).phase != engine::TouchPhase::kBegan)
        return false;
    return true;  // lifted, or down again as a new touch
  });
  for (int i = 0; i < input.touchCount(); ++i) {
    const engine::Touch& touch = input.GetTouch(i);
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.id == touch.fingerId; });
    if (it == fingers_.end()) {
      if (touch.phase != engine::TouchPhase::kBegan) continue;  // began before steering was on
      fingers_.push_back(
          {touch.fingerId, touch.position, now, HalfOf(touch.position.x, screenWidth)});
      continue;
    }
    if (it->swipe || glm::length(touch.position - it->start) <= kSlopPixels) continue;
    it->swipe = true;
    // Moving 50 pixels after 0.2 s asks for the undo; after 0.8 s it does not.
    reading.undo = reading.undo || (it->direction != 0.0f && now - it->since < kSwipeWindow);
  }
  // The newest finger that is still a tap steers.
  for (auto it = fingers_.rbegin(); it != fingers_.rend(); ++it) {
    if (it->swipe) continue;
    reading.direction = it->direction;
    break;
  }
  return reading;
}

}  // namespace game
