/*
 * Reacts to contacts by hiding coins, with or without counting them, or by destroying objects
 * whose tag is listed. The two coin handlers share IsCoin, which also rejects a contact without an
 * object.
 */
#include "world/coin_catchers.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/contact.h"
#include "progress/score_manager.h"

namespace game {

namespace {
bool IsCoin(const engine::Contact& contact) {
  return contact.other != nullptr && contact.other->CompareTag("coin");
}
}  // namespace

const engine::OperationTable& CatchCoins::operations() const {
  static const auto table = engine::OperationTable::Of<CatchCoins>("CatchCoins", {});
  return table;
}

void CatchCoins::OnContactEnter(const engine::Contact& contact) {
  if (!IsCoin(contact)) return;
  if (_ScoreManager::Instance != nullptr) _ScoreManager::Instance->Coins_Update(1);
  // The coin is only deactivated, so it still exists and can be shown again by whoever owns it.
  contact.other->SetActive(false);
}

const engine::OperationTable& SetTrigger::operations() const {
  static const auto table = engine::OperationTable::Of<SetTrigger>("SetTrigger", {});
  return table;
}

void SetTrigger::OnContactStay(const engine::Contact& contact) {
  if (IsCoin(contact)) contact.other->SetActive(false);
}

const engine::OperationTable& DestroyOnCollision::operations() const {
  static const auto table =
      engine::OperationTable::Of<DestroyOnCollision>("DestroyOnCollision", {});
  return table;
}

void DestroyOnCollision::OnContactEnter(const engine::Contact& contact) {
  if (contact.other == nullptr) return;
  // The tag must match an entry exactly; with an empty list nothing is destroyed.
  if (std::find(tags.begin(), tags.end(), contact.other->tag()) == tags.end()) return;
  contact.other->scene().Destroy(*contact.other);
}

}  // namespace game
