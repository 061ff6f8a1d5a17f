/*
 * Moves and scales objects over time in two separate ways. TweenPlayer holds a single tween and
 * works out each position from its start, its end and the elapsed share of its duration.
 * TweenRequests holds a list of named requests, each with its own delay, lap time and loop type.
 * The free functions find or add the component on the target and pass the call on; the component's
 * Advance then writes the values frame by frame.
 */
#include "platform/anim/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

namespace {

TweenPlayer& PlayerOf(GameObject& target) {
  auto* player = target.GetComponent<TweenPlayer>();
  return player != nullptr ? *player : target.AddComponent<TweenPlayer>();
}

}  // namespace

void TweenPlayer::StartLocalJump(glm::vec3 endLocal, float jumpPower, int numJumps, float duration,
                                 bool snapping) {
  // The start is read at the call, in local space; Write picks the same space from kind_, so the
  // two must agree.
  Start(Kind::kLocalJump, transform().localPosition(), endLocal, duration);
  jumpPower_ = jumpPower;
  // With 0 arcs, f in PositionAt would stay 0 and the jump would be flat.
  numJumps_ = std::max(numJumps, 1);
  snapping_ = snapping;
}

void TweenPlayer::StartMove(glm::vec3 endWorld, float duration) {
  Start(Kind::kMove, transform().position(), endWorld, duration);
  jumpPower_ = 0.0f;
  numJumps_ = 1;
  // Advance rounds for either kind, so a move that follows a snapped jump has to clear this.
  snapping_ = false;
}

void TweenPlayer::Start(Kind kind, glm::vec3 start, glm::vec3 end, float duration) {
  kind_ = kind;
  start_ = start;
  end_ = end;
  duration_ = duration;
  elapsed_ = 0.0f;
  playing_ = true;
}

void TweenPlayer::Advance(float deltaTime) {
  if (!playing_) return;
  elapsed_ += deltaTime;
  // A duration of 0 or less gives u = 1: the first Advance lands on the end point and nothing is
  // divided by zero.
  const float u = duration_ > 0.0f ? std::min(elapsed_ / duration_, 1.0f) : 1.0f;
  if (u < 1.0f) {
    Write(snapping_ ? glm::round(PositionAt(u)) : PositionAt(u));
    return;
  }
  // The landing is the end point as given, snapped or not.
  Write(end_);
  playing_ = false;
}

// Along the straight line, plus for a jump the height of the arc it is in: f runs 0 to 1
// within each of the numJumps arcs, and 4 f (1 - f) peaks at 1 halfway through.
glm::vec3 TweenPlayer::PositionAt(float u) const {
  glm::vec3 p = start_ + (end_ - start_) * u;
  if (kind_ == Kind::kLocalJump) {
    // With 2 arcs, u = 0.25 gives arcs = 0.5 and f = 0.5, the top of the first arc; u = 0.5 gives
    // f = 0, back on the line between the arcs.
    const float arcs = u * static_cast<float>(numJumps_);
    const float f = arcs - std::floor(arcs);
    p.y += jumpPower_ * 4.0f * f * (1.0f - f);
  }
  return p;
}

void TweenPlayer::Write(glm::vec3 position) {
  if (kind_ == Kind::kLocalJump)
    transform().SetLocalPosition(position);
  else
    transform().SetPosition(position);
}

void LocalJump(GameObject& target, glm::vec3 endLocal, float jumpPower, int numJumps,
               float duration, bool snapping) {
  PlayerOf(target).StartLocalJump(endLocal, jumpPower, numJumps, duration, snapping);
}

void MoveTo(GameObject& target, glm::vec3 endWorld, float duration) {
  PlayerOf(target).StartMove(endWorld, duration);
}

// ---- Requests by option table -----------------------------------------------------------

void TweenRequests::Start(Property property, const TweenOptions& options) {
  Request request{property, options};
  for (auto it = requests_.begin(); it != requests_.end(); ++it) {
    if (it->options.name != options.name) continue;
    // A request that was still waiting passes on its wait: 0.3 s waited of a 0.5 s delay leaves
    // 0.2 s. One that had started counts as fully waited, so the new one moves on the next
    // Advance. The minimum keeps a shorter new delay from counting the surplus as time already
    // moved.
    request.waited = it->started ? options.delay : std::min(it->waited, options.delay);
    requests_.erase(it);
    // Stopping at the first match is enough, since each Start removes the old request of a name
    // before adding the new one. It must also stop because erase made the iterator invalid.
    break;
  }
  requests_.push_back(std::move(request));
}

bool TweenRequests::isRunning(std::string_view name) const {
  return std::any_of(requests_.begin(), requests_.end(),
                     [name](const Request& r) { return r.options.name == name; });
}

// Finished requests leave the list before their completion calls run, so a call may start a
// new request of the same name.
void TweenRequests::Advance(float deltaTime) {
  std::vector<TweenOptions> finished;
  for (std::size_t i = 0; i < requests_.size();) {
    if (Step(requests_[i], deltaTime)) {
      // The options are copied out first, as erase destroys the request. The index then stays put
      // because the next request has moved into its place.
      finished.push_back(requests_[i].options);
      requests_.erase(requests_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (const TweenOptions& options : finished) Complete(options);
}

// True when a request without looping has reached its target.
bool TweenRequests::Step(Request& r, float deltaTime) {
  if (!r.started) {
    r.waited += deltaTime;
    if (r.waited < r.options.delay) return false;
    // Only the part of the frame after the delay counts as movement: a delay of 0.5 with 0.4
    // waited and a frame of 0.2 leaves 0.1.
    deltaTime = r.waited - r.options.delay;
    r.started = true;
    // Read now and not in Start, so whatever moved the object during the delay is taken into
    // account.
    r.start = Read(r);
  }
  r.elapsed += deltaTime;
  const float lap = r.options.time;
  // A lap of 0 or less would break the divisions below, so the target is written directly. With a
  // loop type such a request still never finishes and writes the target again every frame.
  if (lap <= 0.0f || (r.options.loopType == LoopType::kNone && r.elapsed >= lap)) {
    Write(r, r.options.target);
    return r.options.loopType == LoopType::kNone;
  }
  float u = std::fmod(r.elapsed, lap) / lap;
  // Every second lap runs backwards: with a lap of 2, elapsed 2.5 gives u = 0.25, turned into
  // 0.75.
  if (r.options.loopType == LoopType::kPingPong && std::fmod(r.elapsed, 2.0f * lap) >= lap)
    u = 1.0f - u;
  Write(r, r.start + (r.options.target - r.start) * u);
  return false;
}

glm::vec3 TweenRequests::Read(const Request& r) const {
  if (r.property == Property::kScale) return transform().localScale();
  return r.options.isLocal ? transform().localPosition() : transform().position();
}

void TweenRequests::Write(const Request& r, glm::vec3 value) {
  if (r.property == Property::kScale)
    transform().SetLocalScale(value);
  else if (r.options.isLocal)
    transform().SetLocalPosition(value);
  else
    transform().SetPosition(value);
}

void TweenRequests::Complete(const TweenOptions& options) {
  if (options.oncomplete.empty()) return;
  GameObject* target = options.oncompletetarget.get();
  if (target == nullptr || target->isDestroyed()) return;
  for (Behaviour* behaviour : target->GetComponents<Behaviour>()) {
    // Behaviours without the operation are passed over and the first that has it ends the search,
    // so the error below is reached only when none does.
    if (behaviour->operations().Find(options.oncomplete) == nullptr) continue;
    behaviour->CallOperation(options.oncomplete);
    return;
  }
  Log::Error("tween '" + options.name + "': no behaviour of '" + target->name() +
             "' has an operation '" + options.oncomplete + "'");
}

namespace {

void StartRequest(GameObject& target, TweenRequests::Property property,
                  const TweenOptions& options) {
  if (target.isDestroyed()) {
    Log::Warning("tween '" + options.name + "' on '" + target.name() +
                 "': the object is destroyed; nothing moves");
    return;
  }
  // One component serves all requests of the object, which lets Start find an earlier request by
  // name.
  auto* requests = target.GetComponent<TweenRequests>();
  if (requests == nullptr) requests = &target.AddComponent<TweenRequests>();
  requests->Start(property, options);
}

}  // namespace

void MoveTo(GameObject& target, const TweenOptions& options) {
  StartRequest(target, TweenRequests::Property::kPosition, options);
}

void ScaleTo(GameObject& target, const TweenOptions& options) {
  StartRequest(target, TweenRequests::Property::kScale, options);
}

}  // namespace engine
