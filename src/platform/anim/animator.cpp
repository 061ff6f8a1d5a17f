/*
 * Runs a state machine that decides which clip poses an object. Callers change parameters through
 * Write, and Advance then takes at most one transition, moves the state's clock and applies its
 * clip. Both call Bind first, so a replaced controller takes effect at the next of either, with
 * parameters and state reset. The entries of values_ run parallel to the controller's parameter
 * list, and state_ points at the controller's entry for currentState_.
 */
#include "platform/anim/animator.h"

#include <fmt/format.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace engine {

void Animator::SetBool(std::string_view name, bool value) { Write("SetBool", name, value); }

void Animator::SetTrigger(std::string_view name) { Write("SetTrigger", name, true); }

void Animator::ResetTrigger(std::string_view name) { Write("ResetTrigger", name, false); }

// Does not bind, so after a controller change it reads false until the next write or Advance.
// Unknown names also read false, without a log entry.
bool Animator::GetBool(std::string_view name) const {
  const int index = FindParameter(name);
  return index >= 0 && values_[static_cast<std::size_t>(index)];
}

void Animator::Advance(float deltaTime) {
  Bind();
  if (controller == nullptr) return;
  if (currentState_.empty()) Enter(controller->defaultState);
  // List order is priority: the first transition that holds is taken and the rest wait for the
  // next step. Triggers that only those others test stay set.
  for (const AnimatorTransition& transition : controller->transitions) {
    if (!Holds(transition)) continue;
    Enter(transition.to);
    ConsumeTriggers(transition);
    break;
  }
  stateTime_ += deltaTime * speed_;
  if (state_ != nullptr && state_->clip != nullptr)
    ApplyClip(gameObject(), *state_->clip, stateTime_);
}

// A new controller starts from scratch: parameters false, no state, and the rest pose taken
// from the object as it is now.
void Animator::Bind() {
  if (bound_ == controller) return;
  bound_ = controller;
  // Sized only here, so a bound controller's parameter list must not grow: FindParameter could
  // then return an index past the end.
  values_.assign(controller ? controller->parameters.size() : 0, false);
  rest_ = RestPose{};
  currentState_.clear();
  state_ = nullptr;
  stateTime_ = 0.0f;
  if (controller == nullptr) return;
  for (const AnimatorState& s : controller->states) {
    // Captures the clips of every state, so Enter can restore whatever the state being left has
    // written.
    if (s.clip != nullptr) rest_.Capture(gameObject(), *s.clip);
  }
  CheckController();
}

// Names that point nowhere are authoring faults; each is logged once, when bound.
void Animator::CheckController() {
  const std::string& object = gameObject().name();
  auto missingState = [&](const std::string& name) {
    if (FindState(name) == nullptr)
      Log::Error(fmt::format("Animator on '{}': no state named '{}'", object, name));
  };
  missingState(controller->defaultState);
  for (const AnimatorTransition& t : controller->transitions) {
    if (!t.from.empty()) missingState(t.from);
    missingState(t.to);
    for (const AnimatorCondition& c : t.conditions) {
      if (FindParameter(c.parameter) < 0)
        Log::Error(fmt::format("Animator on '{}': a transition to '{}' tests no parameter '{}'",
                               object, t.to, c.parameter));
    }
  }
  for (const AnimatorState& s : controller->states) {
    const AnimationTrack* track = s.clip ? FirstMissingTarget(gameObject(), *s.clip) : nullptr;
    if (track != nullptr)
      Log::Error(fmt::format("Animator on '{}': clip '{}' animates '{}', which is missing", object,
                             s.clip->name, track->path));
  }
}

int Animator::FindParameter(std::string_view name) const {
  // Until the new controller is bound, values_ still belongs to the old one, so no index is given
  // out.
  if (controller == nullptr || bound_ != controller) return -1;
  for (std::size_t i = 0; i < controller->parameters.size(); ++i) {
    if (controller->parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const AnimatorState* Animator::FindState(std::string_view name) const {
  for (const AnimatorState& s : controller->states) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

void Animator::Write(std::string_view operation, std::string_view name, bool value) {
  Bind();
  // Emitted before the name is looked up, so writes to unknown parameters appear in the trace too.
  Runtime::Get().trace().Emit("anim",
                              {{"object", gameObject().name()}, {"param", name}, {"value", value}});
  const int index = FindParameter(name);
  if (index < 0) {
    Log::Error(fmt::format("Animator.{} on '{}': {} '{}'", operation, gameObject().name(),
                           controller ? "no parameter named" : "no controller, so no parameter",
                           name));
    return;
  }
  values_[static_cast<std::size_t>(index)] = value;
}

bool Animator::Holds(const AnimatorTransition& t) const {
  // An empty from matches any state except the target itself; otherwise a bool that stays true
  // would re-enter the state every step and hold its clock near 0. A named from may lead back to
  // itself.
  const bool fromMatches = t.from.empty() ? t.to != currentState_ : t.from == currentState_;
  if (!fromMatches) return false;
  for (const AnimatorCondition& c : t.conditions) {
    const int index = FindParameter(c.parameter);
    if (index < 0 || values_[static_cast<std::size_t>(index)] != c.value) return false;
  }
  if (!t.exitTime) return true;
  // A state without a clip counts as length 0 and may leave at once. stateTime_ is not wrapped, so
  // a looping 2 s clip passes from 2 s onwards.
  const float length = state_ && state_->clip ? state_->clip->length : 0.0f;
  return stateTime_ >= length;
}

void Animator::Enter(const std::string& state) {
  rest_.Restore(gameObject());
  currentState_ = state;
  // An unknown name gives a null state_, yet currentState_ keeps the name: no clip is applied and
  // the object stays at rest until a transition holds.
  state_ = FindState(state);
  stateTime_ = 0.0f;
}

void Animator::ConsumeTriggers(const AnimatorTransition& transition) {
  for (const AnimatorCondition& c : transition.conditions) {
    const int index = FindParameter(c.parameter);
    // Bool parameters keep their value; only triggers are used up by the transition that tested
    // them.
    if (index >= 0 && controller->parameters[static_cast<std::size_t>(index)].type ==
                          AnimatorParameter::Type::kTrigger)
      values_[static_cast<std::size_t>(index)] = false;
  }
}

}  // namespace engine
