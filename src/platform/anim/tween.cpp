#include "platform/anim/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace engine {

namespace {

TweenPlayer& PlayerOf(GameObject& target) {
  auto* player = target.GetComponent<TweenPlayer>();
  return player != nullptr ? *player : target.AddComponent<TweenPlayer>();
}

}  // namespace

void TweenPlayer::StartLocalJump(glm::vec3 endLocal, float jumpPower, int numJumps, float duration,
                                 bool snapping) {
  Start(Kind::kLocalJump, transform().localPosition(), endLocal, duration);
  jumpPower_ = jumpPower;
  numJumps_ = std::max(numJumps, 1);
  snapping_ = snapping;
}

void TweenPlayer::StartMove(glm::vec3 endWorld, float duration) {
  Start(Kind::kMove, transform().position(), endWorld, duration);
  jumpPower_ = 0.0f;
  numJumps_ = 1;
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

}  // namespace engine
