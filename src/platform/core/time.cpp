#include "platform/core/time.h"

#include <algorithm>

namespace engine {

void Time::SetTimeScale(float scale) {
  if (scale == timeScale_) return;
  timeScale_ = scale;
  if (listener_) listener_(scale);
}

double Time::BeginFrame(double realFrameTime) {
  realFrameTime_ = std::max(0.0, realFrameTime);
  realTime_ += realFrameTime_;
  frameTime_ = std::min(realFrameTime_ * timeScale_, kMaxFrameTime);
  scaledTime_ += frameTime_;
  return frameTime_;
}

}  // namespace engine
