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
  double time() const { return scaledTime_.value(); }
  double realtime() const { return realTime_.value(); }
  float timeScale() const { return timeScale_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }

  // Writes a timeScale trace record when the value changes.
  void SetTimeScale(float scale);

  // Runtime side: advances both clocks for a new frame and returns the scaled frame time.
  double BeginFrame(double realFrameTime);
  void SetInPhysicsStep(bool inStep) { inPhysicsStep_ = inStep; }
  // While a full-screen advertisement covers the game, as on a phone where the game waits
  // behind it, play time stands still whatever the time scale; real time goes on.
  void SetCovered(bool covered) { covered_ = covered; }
  bool covered() const { return covered_; }
  void SetTimeScaleListener(std::function<void(float)> listener) {
    listener_ = std::move(listener);
  }

 private:
  // A clock that adds many small frame times without drifting: after 6000 frames of 1/60 s
  // it reads 100, not 99.99999999999859.
  class Clock {
   public:
    void Add(double dt);
    double value() const { return sum_ + compensation_; }

   private:
    double sum_ = 0.0;
    double compensation_ = 0.0;
  };

  Clock scaledTime_;
  Clock realTime_;
  double frameTime_ = 0.0;
  double realFrameTime_ = 0.0;
  float timeScale_ = 1.0f;
  bool inPhysicsStep_ = false;
  bool covered_ = false;
  std::function<void(float)> listener_;
};

}  // namespace engine
