#pragma once

#include <functional>

namespace engine {

// The game's clocks. Scaled time advances by the real frame time times the time scale, capped
// at kMaxFrameTime; real time always advances. During a physics step the frame time reads the
// step length.
class Time {
 public:
  static constexpr double kPhysicsStep = 0.02;
  static constexpr double kMaxFrameTime = 1.0 / 3.0;

  float deltaTime() const { return static_cast<float>(inPhysicsStep_ ? kPhysicsStep : frameTime_); }
  float unscaledDeltaTime() const { return static_cast<float>(realFrameTime_); }
  float fixedDeltaTime() const { return static_cast<float>(kPhysicsStep); }
  double time() const { return scaledTime_; }
  double realtime() const { return realTime_; }
  float timeScale() const { return timeScale_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }

  // Writes a timeScale trace record when the value changes.
  void SetTimeScale(float scale);

  // Runtime side: advances both clocks for a new frame and returns the scaled frame time.
  double BeginFrame(double realFrameTime);
  void SetInPhysicsStep(bool inStep) { inPhysicsStep_ = inStep; }
  void SetTimeScaleListener(std::function<void(float)> listener) {
    listener_ = std::move(listener);
  }

 private:
  double scaledTime_ = 0.0;
  double realTime_ = 0.0;
  double frameTime_ = 0.0;
  double realFrameTime_ = 0.0;
  float timeScale_ = 1.0f;
  bool inPhysicsStep_ = false;
  std::function<void(float)> listener_;
};

}  // namespace engine
