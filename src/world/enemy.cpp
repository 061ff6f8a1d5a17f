#include "world/enemy.h"

#include <glm/glm.hpp>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "run/game_manager.h"

namespace game {

Enemy* Enemy::Instance = nullptr;

const engine::OperationTable& Enemy::operations() const {
  static const auto table =
      engine::OperationTable::Of<Enemy>("Enemy",
                                        {{"ChasePlayer", &Enemy::ChasePlayer},
                                         {"Attack", &Enemy::Attack},
                                         {"Run", &Enemy::Run},
                                         {"SpeedLessTrue", &Enemy::SpeedLessTrue},
                                         {"SpeedLessFalse", &Enemy::SpeedLessFalse}},
                                        [] { return Instance; });
  return table;
}

void Enemy::OnFirstFrame() {
  Instance = this;
  anim = gameObject().GetComponent<engine::ClipPlayer>();
  invokeSpeedLesser = false;
  Invoke("SpeedLessTrue", kFallBackAfter);
}

void Enemy::OnShown() {
  startChasing = true;
  Invoke("SpeedLessTrue", kFallBackAfter);
}

void Enemy::OnFrame() {
  if (target == nullptr) {
    FindTarget();
    return;
  }
  if (!startChasing) return;
  const _GameManager* gm = _GameManager::Instance;
  const float gap = glm::distance(target->localPosition(), transform().localPosition());
  if (gm != nullptr && gm->playerDied && gap <= kRoarReach)
    Attack();
  else
    ChasePlayer();
}

// Looked for every frame until found; the miss is written once, not every frame.
void Enemy::FindTarget() {
  engine::GameObject* runner = gameObject().scene().FindWithTag("Player");
  if (runner == nullptr) {
    if (!missReported_) engine::Log::Error("Enemy: no object tagged \"Player\" to chase");
    missReported_ = true;
    return;
  }
  missReported_ = false;
  target = &runner->transform();
}

// Inside its lane the bear takes her x; outside, the near end of the lane (first from the
// bear's own place, so a bear put outside follows from the next frame).
void Enemy::ChasePlayer() {
  glm::vec3 p = transform().localPosition();
  if (p.x >= kLaneMin && p.x <= kLaneMax) p.x = target->position().x;
  if (p.x < kLaneMin) p.x = kHeldMin;
  if (p.x > kLaneMax) p.x = kHeldMax;
  // Frozen time (the save-me offer, a pause) holds the bear where it is.
  if (invokeSpeedLesser && engine::GameTime().timeScale() > 0.0f) p.z -= kFallBack;
  transform().SetLocalPosition(p);
  Run();
}

void Enemy::Attack() { Play("BearRoar"); }
void Enemy::Run() { Play("4LegsGetHit"); }
void Enemy::SpeedLessTrue() { invokeSpeedLesser = true; }
void Enemy::SpeedLessFalse() { invokeSpeedLesser = false; }

// A fall back still due from the last show (a revive within 5 s of it) would start at once
// when the bear is shown again, instead of 5 s after.
void Enemy::ResetFallBack() {
  invokeSpeedLesser = false;
  CancelInvoke("SpeedLessTrue");
}

// Playing restarts a clip, so a clip already playing is left to run on. The roar is heard
// from the bear's own source, when it has one.
void Enemy::Play(const char* clip) {
  if (anim == nullptr) return;
  if (anim->current() == clip && anim->isPlaying()) return;
  anim->Play(clip);
  if (anim->current() != "BearRoar") return;
  if (auto* roar = gameObject().GetComponent<engine::AudioSource>()) roar->Play();
}

void Enemy::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

}  // namespace game
