#include "run/utility.h"

#include "platform/core/game_object.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigidbody.h"
#include "run/tutorial_manager.h"

namespace game {

namespace {

// The runner's volume sits on a child of her tagged object, which carries her rigid body:
// a collider counts as hers when its object, or the object of its rigid body, is "Player".
bool IsPlayer(const engine::GameObject& other) {
  for (const engine::GameObject* o = &other; o != nullptr; o = o->parentObject()) {
    if (o->CompareTag("Player")) return true;
    if (o->GetComponent<engine::Rigidbody>() != nullptr) return false;
  }
  return false;
}

}  // namespace

const engine::OperationTable& _Utility::operations() const {
  static const auto table = engine::OperationTable::Of<_Utility>(
      "_Utility", {{"CheckForTutorialComplete", &_Utility::CheckForTutorialComplete}});
  return table;
}

void _Utility::OnContactEnter(const engine::Contact& contact) {
  TutorialManager* tutorial = TutorialManager::Instance;
  if (tutorial == nullptr || contact.other == nullptr || !IsPlayer(*contact.other)) return;
  const engine::GameObject& self = gameObject();
  if (self.CompareTag("Slide") && tutorial->slide) {
    tutorial->slide = false;
    tutorial->SlideText();
  } else if ((self.CompareTag("Jump") || self.CompareTag("5")) && tutorial->jump) {
    tutorial->jump = false;
    tutorial->JumpText();
  } else if (self.CompareTag("tilt") && tutorial->tilt) {
    tutorial->tilt = false;
    tutorial->TiltLeftRight();
  } else {
    return;
  }
  CheckForTutorialComplete();
}

void _Utility::CheckForTutorialComplete() {
  TutorialManager* tutorial = TutorialManager::Instance;
  if (tutorial != nullptr && !tutorial->slide && !tutorial->jump && !tutorial->tilt)
    tutorial->TutorailOff();
}

}  // namespace game
