/*
 * Switches an animator boolean on at the runner's contact and off again by a delayed call, and
 * registers the same behaviour under two names.
 */
#include "world/object_droping.h"

#include "platform/core/game_object.h"
#include "platform/physics/contact.h"

namespace game {

const engine::OperationTable& Object_Droping::operations() const {
  static const auto table = engine::OperationTable::Of<Object_Droping>(
      "Object_Droping", {{"ResetObject", &Object_Droping::ResetObject}});
  return table;
}

const engine::OperationTable& _Droping::operations() const {
  static const auto table =
      engine::OperationTable::Of<_Droping>("_Droping", {{"ResetObject", &_Droping::ResetObject}});
  return table;
}

void Object_Droping::OnContactEnter(const engine::Contact& contact) {
  animator_ = gameObject().GetComponentInParent<engine::Animator>();
  if (contact.other != nullptr && contact.other->CompareTag("Player") && animator_ != nullptr)
    animator_->SetBool("Yes", true);
  // Outside the tag test, so a contact with anything else also schedules a reset, which can end a
  // drop the runner started less than 4 s before.
  Invoke("ResetObject", kResetAfter);
}

void Object_Droping::ResetObject() {
  if (animator_ != nullptr) animator_->SetBool("Yes", false);
}

}  // namespace game
