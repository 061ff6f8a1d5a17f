/*
 * Independent scenery behaviours, each driven by one engine hook and sharing no state. The
 * spinners and the parent check work frame by frame, the scale pulse is handed to a tween on the
 * first frame, and the other two react to being hidden.
 */
#include "world/scenery_behaviours.h"

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"

namespace game {

const engine::OperationTable& LavaBallRotation::operations() const {
  static const auto table = engine::OperationTable::Of<LavaBallRotation>("LavaBallRotation", {});
  return table;
}

void LavaBallRotation::OnFrame() {
  // Scaling by the frame time keeps the spin independent of the frame rate: at 60 frames a second
  // a step is about -1.67 degrees.
  transform().Rotate({kSpin * engine::GameTime().deltaTime(), 0.0f, 0.0f}, engine::Space::kSelf);
}

const engine::OperationTable& AutoRotate::operations() const {
  static const auto table = engine::OperationTable::Of<AutoRotate>("AutoRotate", {});
  return table;
}

void AutoRotate::OnFrame() {
  transform().Rotate({0.0f, 0.0f, kSpin * engine::GameTime().deltaTime()}, engine::Space::kSelf);
}

const engine::OperationTable& Scaler::operations() const {
  static const auto table = engine::OperationTable::Of<Scaler>("Scaler", {});
  return table;
}

void Scaler::OnFirstFrame() {
  // The fields are read once, here, so finalScale, time and delay have to be set before the first
  // frame.
  hash = {};
  hash.name = "Scaler";
  hash.target = glm::vec3(finalScale);
  hash.isLocal = true;
  hash.loopType = engine::LoopType::kPingPong;
  hash.easeType = engine::EaseType::kLinear;
  hash.time = time;
  hash.delay = delay;
  engine::ScaleTo(gameObject(), hash);
}

const engine::OperationTable& Boat_Script::operations() const {
  static const auto table =
      engine::OperationTable::Of<Boat_Script>("Boat_Script", {{"Active", &Boat_Script::Active}});
  return table;
}

void Boat_Script::OnHidden() {
  // A destroyed object gets no call to bring it back.
  if (!gameObject().isDestroyed()) Invoke("Active", kBackAfter);
}

void Boat_Script::Active() { gameObject().SetActive(true); }

const engine::OperationTable& UnicornScript::operations() const {
  static const auto table = engine::OperationTable::Of<UnicornScript>("UnicornScript", {});
  return table;
}

void UnicornScript::OnHidden() { transform().SetLocalPosition(glm::vec3(0.0f)); }

const engine::OperationTable& DestroyWhenNoparent::operations() const {
  static const auto table =
      engine::OperationTable::Of<DestroyWhenNoparent>("DestroyWhenNoparent", {});
  return table;
}

void DestroyWhenNoparent::OnFrame() {
  // Polled, so an orphan lasts until its next frame; an object placed without a parent goes on its
  // first.
  if (transform().parent() == nullptr) gameObject().scene().Destroy(gameObject());
}

}  // namespace game
