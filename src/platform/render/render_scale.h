#pragma once

#include <vector>

namespace engine {

// How large the world is drawn, as a part of the window's size in each direction: 1 at full
// size, never below kMin. The window stretches a smaller world to the screen and draws the
// interface over it at full size. It follows what the frames cost, with hysteresis: a window
// of kWindow frames whose 90th percentile is over the budget steps it down at once; only two
// windows in a row with room for the next step up (its extra pixels counted) step it up, so it
// does not swing between two steps. A step up taken back within kQuickFall windows cost more
// than it seemed to have room for, and its frames ran late: the next step up waits for twice as
// many roomy windows, up to kMaxWaits, until a step up holds for kSettled windows.
class RenderScaleControl {
 public:
  static constexpr float kMin = 0.5f;
  static constexpr float kStep = 0.125f;
  static constexpr int kWindow = 30;
  static constexpr int kQuickFall = 2;
  static constexpr int kSettled = 8;
  static constexpr int kMaxWaits = 32;

  // budgetMs: what a frame may cost (the display's frame period). A fixed scale (kMin to 1)
  // never changes; 0 follows the frames.
  explicit RenderScaleControl(double budgetMs, float fixed = 0.0f);

  // One frame's cost (its work, without waiting for the display); returns the scale for the
  // next frame.
  float Update(double frameMs);
  float scale() const { return scale_; }

 private:
  double budgetMs_;
  bool fixed_;
  float scale_ = 1.0f;
  int roomyWindows_ = 0;  // windows in a row with room to step up
  int upWaits_ = 2;       // roomy windows the next step up waits for
  int sinceUp_ = -1;      // windows since the last step up, while it is on trial (-1: none)
  std::vector<double> costs_;
};

}  // namespace engine
