/*
 * Takes one herd animal from waiting in place, through a run, to a short hit reaction when the
 * runner touches it. While this animal's alarm is armed, each frame tests the runner's distance.
 * Raising the alarm sets deersRun on the shared game manager, which every animal reads in its own
 * frame step, so one animal near the runner starts them all. Move requests are built in hash and
 * sent by StartMoving, and the end of a one-way run calls back into FirstEnd.
 */
#include "world/animal_movement.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/audio/audio_source.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/physics/contact.h"
#include "run/game_manager.h"
#include "world/world_random.h"

namespace game {

const engine::OperationTable& AnimalMovement::operations() const {
  using A = AnimalMovement;
  // Invoke and oncomplete name their methods by string, so an entry renamed here needs the same
  // change in those strings.
  static const auto table = engine::OperationTable::Of<A>(
      "AnimalMovement", {{"MakeRandomSize", &A::MakeRandomSize},
                         {"InitializeHashProperties", &A::InitializeHashProperties},
                         {"InitializeHashPropertiesLooped", &A::InitializeHashPropertiesLooped},
                         {"StartMoving", &A::StartMoving},
                         {"FirstEnd", &A::FirstEnd},
                         {"StartRunningOnStart", &A::StartRunningOnStart},
                         {"StopHordSound", &A::StopHordSound},
                         {"Rotate", &A::Rotate}});
  return table;
}

void AnimalMovement::OnFirstFrame() {
  MakeRandomSize();
  anim = gameObject().GetComponent<engine::ClipPlayer>();
  finalPos.x = transform().localPosition().x;
  Invoke("StartRunningOnStart", WorldRng().Range(0.5f, 3.5f));
  player = gameObject().scene().FindWithTag("Player");
  callGameManager = true;
}

void AnimalMovement::OnFrame() {
  _GameManager* gm = _GameManager::Instance;
  if (gm == nullptr) return;
  // The runner waits hidden until a run shows her, so a herd made before that finds her then.
  if (player == nullptr && gm->player != nullptr && gm->player->activeInHierarchy())
    player = gameObject().scene().FindWithTag("Player");
  // The armed flag is per animal, so after another animal has set deersRun this one still tests
  // the distance and can start its own group's sound.
  if (callGameManager && RunnerNear()) RaiseAlarm();
  if (gm->deersRun) InitializeHashProperties();
}

bool AnimalMovement::RunnerNear() const {
  const engine::Transform* group = transform().parent();
  const engine::Transform* anchor = group != nullptr ? group->parent() : nullptr;
  if (player == nullptr || anchor == nullptr) return false;
  // The difference is signed and has no lower bound: a runner at z 10 is near an anchor at -30
  // (40) but not one at -35 (45), and any smaller runner z also counts as near.
  return player->transform().localPosition().z - anchor->localPosition().z <= kAlarmReach;
}

void AnimalMovement::RaiseAlarm() {
  if (callSound) {
    if (engine::AudioSource* sound = HordSound()) sound->Play();
    Invoke("StopHordSound", kHordSoundFor);
  }
  callGameManager = false;
  _GameManager::Instance->deersRun = true;
}

void AnimalMovement::MakeRandomSize() {
  transform().SetLocalScale(glm::vec3(WorldRng().Range(kMinSize, kMaxSize)));
}

// The time to cover what is left of the run at 25 units a second; renewed every frame, the
// request keeps her running at that pace.
void AnimalMovement::InitializeHashProperties() {
  hash = {};
  hash.name = "AnimalMove";
  hash.target = finalPos;
  hash.isLocal = true;
  hash.loopType = engine::LoopType::kNone;
  hash.easeType = engine::EaseType::kLinear;
  // With 50 units left this gives 2 s and with 25 left 1 s, so the pace stays the same however
  // often the request is renewed.
  hash.time = (finalPos.z - transform().localPosition().z) * kSecondsPerUnit;
  hash.delay = delay;
  hash.oncomplete = "FirstEnd";
  hash.oncompletetarget = &gameObject();
  StartMoving();
}

void AnimalMovement::InitializeHashPropertiesLooped() {
  hash = {};
  hash.name = "AnimalMove";
  hash.target = finalPos;
  hash.isLocal = true;
  hash.loopType = engine::LoopType::kLoop;
  hash.easeType = engine::EaseType::kLinear;
  hash.time = time;
  hash.delay = delay;
  StartMoving();
}

void AnimalMovement::StartMoving() { engine::MoveTo(gameObject(), hash); }

void AnimalMovement::FirstEnd() {
  const glm::vec3 p = transform().localPosition();
  transform().SetLocalPosition({p.x, p.y, kLapStart});
  InitializeHashPropertiesLooped();
}

void AnimalMovement::StartRunningOnStart() { Play("run"); }

void AnimalMovement::StopHordSound() {
  if (engine::AudioSource* sound = HordSound()) sound->Stop();
}

// Turns an animal facing back round, and one facing forward back; the yaw is read from where
// its own +z points (0 to 360 degrees), and pitch and roll stay.
void AnimalMovement::Rotate() {
  const glm::quat rotation = transform().localRotation();
  const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  float yaw = glm::degrees(std::atan2(forward.x, forward.z));
  // atan2 gives -180 to 180, so -170 becomes 190 and falls in the facing-back window.
  if (yaw < 0.0f) yaw += 360.0f;
  float turned = 0.0f;
  if (yaw >= 160.0f && yaw <= 200.0f)
    turned = 0.0f;
  else if (yaw <= 10.0f)
    turned = 180.0f;
  else
    return;
  // A yaw of 170 gets -170 and ends at 0; a yaw of 5 gets 175 and ends at 180. Multiplying on the
  // left turns it about the parent's y axis, not the animal's own tilted one.
  transform().SetLocalRotation(engine::Euler({0.0f, turned - yaw, 0.0f}) * rotation);
}

void AnimalMovement::OnContactEnter(const engine::Contact& contact) {
  if (contact.other == nullptr || contact.other->name() != "Princess") return;
  Play("getHit");
  Invoke("StartRunningOnStart", kRunAfterHit);
}

engine::AudioSource* AnimalMovement::HordSound() const {
  const engine::Transform* group = transform().parent();
  return group != nullptr ? group->gameObject().GetComponent<engine::AudioSource>() : nullptr;
}

void AnimalMovement::Play(const char* clip) {
  if (anim != nullptr) anim->Play(clip);
}

}  // namespace game
