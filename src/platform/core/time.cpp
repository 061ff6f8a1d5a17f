#include "platform/core/time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Time::SetTimeScale(float scale) {
  if (scale == timeScale_) return;
  timeScale_ = scale;
  if (listener_) listener_(scale);
}

// Compensated (Neumaier) summation: the rounding lost by each addition is kept and added back.
void Time::Clock::Add(double dt) {
  const double sum = sum_ + dt;
  compensation_ += std::abs(sum_) >= std::abs(dt) ? (sum_ - sum) + dt : (dt - sum) + sum_;
  sum_ = sum;
}

double Time::BeginFrame(double realFrameTime) {
  realFrameTime_ = std::max(0.0, realFrameTime);
  realTime_.Add(realFrameTime_);
  frameTime_ = covered_ ? 0.0 : std::min(realFrameTime_ * timeScale_, kMaxFrameTime);
  scaledTime_.Add(frameTime_);
  return frameTime_;
}

}  // namespace engine
