#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "platform/input/input.h"

namespace game {

// Steering without tilt: a finger held on the left half of the screen steers as a full tilt
// to the left would, one on the right half as a full tilt to the right. A finger that moves
// further than a tap would (a swipe) never steers; a touch exactly on the middle line (where
// the keys' and the harness's swipes begin) steers neither way. Touches the interface took
// never reach the input state, so a tap on a control stays a control's tap.
class TapSteering {
 public:
  static constexpr float kSlopPixels = 40.0f;  // a tap moves less than this
  // A finger that moves within this long of going down may be a swipe, whose steering is
  // taken back; one held longer was a hold, and moving it only ends its steering.
  static constexpr double kSwipeWindow = 0.5;

  struct Reading {
    float direction = 0.0f;  // -1 left, +1 right, 0 none
    // A finger that steered has turned out to be a swipe: its steering is to be taken back.
    bool undo = false;
  };

  // Once a frame: the fingers of this frame's input on a screen of that width, at now
  // (seconds of game time).
  Reading Update(const engine::Input& input, float screenWidth, double now);
  void Reset() { fingers_.clear(); }

 private:
  struct Finger {
    int id = 0;
    glm::vec2 start{0.0f};
    double since = 0.0;
    float direction = 0.0f;
    bool swipe = false;
  };
  std::vector<Finger> fingers_;  // down now, in the order they went down
};

}  // namespace game
