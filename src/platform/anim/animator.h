#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/animated.h"

namespace engine {

// A named parameter. Both kinds hold a bool; a trigger is reset by the transition that uses it.
struct AnimatorParameter {
  std::string name;
  enum class Type { kBool, kTrigger } type;
};

// Holds when the parameter's value equals `value`.
struct AnimatorCondition {
  std::string parameter;
  bool value = true;
};

struct AnimatorTransition {
  std::string from;  // "" = any state (never into the state it is in)
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool exitTime = false;  // also requires the from-state's clip to have played once through
};

struct AnimatorState {
  std::string name;
  ClipRef clip;  // may be null: the state animates nothing
};

// The states and transitions of an animator, authored as scene data and shared between
// animators.
struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::string defaultState;
  std::vector<AnimatorTransition> transitions;
};

// Plays a controller's states on its object. Advanced in the animation step (7) of every frame
// while the object is shown: it enters the default state on its first advance; then takes at
// most one transition (the first in list order whose conditions hold), entering that state at
// time 0 and resetting the triggers the transition used; then moves the state time on by the
// frame time times the speed and applies the state's clip. Entering a state first restores
// the rest values of everything the controller's clips animate.
//
// Parameter calls act at once and each writes an `anim` trace record, also when the value does
// not change and when the name is unknown (that is also a logged error).
class Animator : public Animated {
 public:
  std::shared_ptr<const AnimatorController> controller;

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  float speed() const { return speed_; }
  void SetSpeed(float playbackSpeed) { speed_ = playbackSpeed; }

  // "" until the first advance.
  const std::string& currentState() const { return currentState_; }
  // Seconds of (speed-scaled) play since the current state was entered.
  float stateTime() const { return stateTime_; }

  void Advance(float deltaTime) override;
  std::string_view className() const override { return "Animator"; }

 private:
  void Bind();
  void CheckController();
  int FindParameter(std::string_view name) const;
  const AnimatorState* FindState(std::string_view name) const;
  void Write(std::string_view operation, std::string_view name, bool value);
  bool Holds(const AnimatorTransition& transition) const;
  void Enter(const std::string& state);
  void ConsumeTriggers(const AnimatorTransition& transition);

  std::shared_ptr<const AnimatorController> bound_;  // the controller values_ belong to
  std::vector<bool> values_;                         // one per controller parameter
  RestPose rest_;
  std::string currentState_;
  const AnimatorState* state_ = nullptr;
  float stateTime_ = 0.0f;
  float speed_ = 1.0f;
};

}  // namespace engine
