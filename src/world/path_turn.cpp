/*
 * Bends the picture in two separate jobs: a repeating call picks the turn in progress from a fixed
 * table, and the frame step moves bend.x towards that turn's bound by the frame's delta time. The
 * two meet in currentDirection. It stays set after a glide reaches its bound, so the glide idles
 * there until the next call.
 */
#include "world/path_turn.h"

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "run/game_manager.h"

namespace game {

namespace {
// Each turn is followed by its own way back, so the opposite turn starts from about 0. Center
// comes first, at 30 s, so the first visible bend starts at 40 s.
constexpr Direction kSchedule[] = {Direction::Center, Direction::Left, Direction::LeftToCenter,
                                   Direction::Right, Direction::RightToCenter};
constexpr int kScheduleLength = static_cast<int>(std::size(kSchedule));
}  // namespace

const engine::OperationTable& PathTurn::operations() const {
  using P = PathTurn;
  static const auto table =
      engine::OperationTable::Of<P>("PathTurn", {{"UpdateDirection", &P::UpdateDirection},
                                                 {"LeftTurn", &P::LeftTurn},
                                                 {"LeftToCenter", &P::LeftToCenter},
                                                 {"RightTurn", &P::RightTurn},
                                                 {"RightToCenter", &P::RightToCenter},
                                                 {"PathTurnReset", &P::PathTurnReset}});
  return table;
}

void PathTurn::OnFirstFrame() {
  bendController = gameObject().scene().FindObjectOfType<engine::WorldBend>(true);
  InvokeRepeating("UpdateDirection", kFirstChange, kPeriod);
}

void PathTurn::UpdateDirection() {
  currentDirection = kSchedule[current];
  current = (current + 1) % kScheduleLength;
}

void PathTurn::OnFrame() {
  const _GameManager* gm = _GameManager::Instance;
  // This holds back the glide alone, not UpdateDirection, so a turn can pass while the runner is
  // hidden.
  if (gm == nullptr || gm->player == nullptr || !gm->player->activeInHierarchy()) return;
  switch (currentDirection) {
    case Direction::Left: LeftTurn(); break;
    case Direction::LeftToCenter: LeftToCenter(); break;
    case Direction::Right: RightTurn(); break;
    case Direction::RightToCenter: RightToCenter(); break;
    case Direction::Center: break;
  }
}

// The test comes before the step, so a glide ends one frame past its bound.
void PathTurn::LeftTurn() {
  if (bend() <= kMaxBend) Step(engine::GameTime().deltaTime());
}

void PathTurn::LeftToCenter() {
  if (bend() >= 0.0f) Step(-engine::GameTime().deltaTime());
}

void PathTurn::RightTurn() {
  if (bend() >= -kMaxBend) Step(-engine::GameTime().deltaTime());
}

void PathTurn::RightToCenter() {
  if (bend() <= 0.0f) Step(engine::GameTime().deltaTime());
}

// The schedule index is left alone: after a reset during Left the next entry is still
// LeftToCenter, which from 0 takes one step below it and stops.
void PathTurn::PathTurnReset() {
  if (bendController != nullptr) bendController->bend.x = 0.0f;
  currentDirection = Direction::Center;
}

float PathTurn::bend() const { return bendController != nullptr ? bendController->bend.x : 0.0f; }

void PathTurn::Step(float delta) {
  if (bendController != nullptr) bendController->bend.x += delta;
}

}  // namespace game
