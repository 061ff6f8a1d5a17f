/*
 * Ends a run when the tagged runner touches the trigger: it opens the revive panel, plays the
 * splash and lets gravity take her body. Protection and an already finished run are ruled out
 * before any of this starts.
 */
#include "world/death_trigger.h"

#include "frontend/sound_manager.h"
#include "pickups/player_pick_ups.h"
#include "platform/core/game_object.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigidbody.h"
#include "run/game_manager.h"
#include "run/player_save_me.h"

namespace game {

namespace {

bool RunnerProtected() {
  const _Player_PickUps* pickUps = _Player_PickUps::pickUps;
  return pickUps != nullptr && (pickUps->boostUp || pickUps->shieldActive);
}

}  // namespace

const engine::OperationTable& DeathTrigger::operations() const {
  static const auto table = engine::OperationTable::Of<DeathTrigger>("DeathTrigger", {});
  return table;
}

void DeathTrigger::OnContactEnter(const engine::Contact& contact) {
  if (contact.other == nullptr || !contact.other->CompareTag("Player")) return;
  const _GameManager* gm = _GameManager::Instance;
  if (RunnerProtected() || gm == nullptr || gm->isPlayerDead) return;
  if (PlayerSaveMe::instance != nullptr) PlayerSaveMe::instance->ShowSaveMePanel();
  if (_SoundManager::Instance != nullptr) _SoundManager::Instance->WaterFall();
  // The body is looked for from the touching object upwards, so the collider may sit on a child of
  // the object that carries it.
  if (auto* body = contact.other->GetComponentInParent<engine::Rigidbody>())
    body->useGravity = true;
}

}  // namespace game
