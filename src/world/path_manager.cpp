#include "world/path_manager.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "runner/player_movement.h"
#include "world/path_chunk.h"
#include "world/world_random.h"

namespace game {

PathManager* PathManager::get = nullptr;
float PathManager::chunkSize = 72.0f;
glm::vec3 PathManager::moveVector{1.0f, 0.0f, 0.0f};
engine::ObjectRef PathManager::lastChunk;

namespace {
// Chunks shown in a row in front of the runner.
constexpr std::size_t kShownChunks = 4;
// After a revive the path ahead begins this far in front of her (about 3 s at run speed),
// and the clean stretch under her reaches back out of the camera's sight.
constexpr float kRunwayAhead = 57.0f;
// Generation spreads the pool over time, one chunk per interval.
constexpr double kGenerationInterval = 0.3;
}  // namespace

const engine::OperationTable& PathManager::operations() const {
  static const auto table = engine::OperationTable::Of<PathManager>(
      "PathManager",
      {{"StartGame", &PathManager::StartGame},
       {"ReGeneratePath", &PathManager::ReGeneratePath},
       {"Destroy_All_activePaths", &PathManager::Destroy_All_activePaths},
       {"SpeedIncrease", &PathManager::SpeedIncrease},
       {"Booster", &PathManager::Booster},
       {"BoosterReset", &PathManager::BoosterReset},
       {"Reset", &PathManager::Reset},
       {"StopGame", &PathManager::StopGame},
       {"ResumeGame", &PathManager::ResumeGame}},
      [] { return get; });
  return table;
}

void PathManager::OnCreate() { get = this; }

void PathManager::OnDestroyed() {
  if (get == this) get = nullptr;
}

void PathManager::StartGame() { StartRoutine(Path_Chunk_Generation()); }

// A revive or a direct restart draws the next frame straight away, with no loading panel to
// build under: the whole pool is made at once, so that its first frame shows all of it.
void PathManager::ReGeneratePath() {
  Destroy_All_activePaths();
  for (std::size_t i = 0; i < chunks.size(); ++i) AddChunkToPool(i);
}

// The path's draws depend on its seed alone, so a revive does not draw a new path: the chunks
// she has passed, and the one she fell in, go by as they would have, in their order (each
// draws what comes after it, and a chunk put on the path for the first time its items at once,
// as its first frame would before the next chunk passes). The chunks ahead keep their items
// and come back to kRunwayAhead in front of her, over a stretch of the start chunk's clean
// ground that is no part of the pool.
float PathManager::ReviveOnPath(float herZ) {
  std::vector<engine::GameObject*> row = ShownRow();
  if (row.empty()) {
    ReGeneratePath();
    return 0.0f;
  }
  for (engine::GameObject* chunk : row) {
    if (chunk->transform().position().z - chunkSize > herZ) break;
    auto* passed = chunk->GetComponent<Path_Chunk>();
    if (passed == nullptr) continue;
    passed->PassBehind();
    if (auto* next = lastChunk ? lastChunk->GetComponent<Path_Chunk>() : nullptr)
      next->MakeFirstItems();
  }
  row = ShownRow();
  if (row.empty()) return 0.0f;
  const glm::vec3 first = row.front()->transform().position();
  const float moved = herZ + kRunwayAhead + chunkSize - first.z;
  for (engine::GameObject* chunk : row)
    chunk->transform().SetPosition(chunk->transform().position() + glm::vec3(0.0f, 0.0f, moved));
  LayRunway({first.x, first.y, herZ + kRunwayAhead});
  return moved;
}

// The pool's chunks on the path, nearest first.
std::vector<engine::GameObject*> PathManager::ShownRow() const {
  std::vector<engine::GameObject*> row;
  for (engine::GameObject* chunk : activePaths)
    if (chunk->activeSelf() && !chunk->isDestroyed()) row.push_back(chunk);
  std::sort(row.begin(), row.end(), [](engine::GameObject* a, engine::GameObject* b) {
    return a->transform().position().z < b->transform().position().z;
  });
  return row;
}

// The start chunk's ground, with no items and no obstacles, ending at farEnd.
void PathManager::LayRunway(glm::vec3 farEnd) {
  if (runway_) gameObject().scene().Destroy(*runway_);
  runway_ = {};
  if (chunks.empty()) return;
  engine::GameObject& stretch = gameObject().scene().Instantiate(*chunks.front());
  stretch.transform().SetParent(&transform(), true);
  stretch.transform().SetPosition(farEnd);
  if (auto* chunk = stretch.GetComponent<Path_Chunk>()) chunk->runway = true;
  runway_ = &stretch;
}

void PathManager::Destroy_All_activePaths() {
  engine::Scene& scene = gameObject().scene();
  for (engine::GameObject* chunk : activePaths) scene.Destroy(*chunk);
  activePaths.clear();
  if (runway_) scene.Destroy(*runway_);
  runway_ = {};
  transform().DetachChildren();
}

engine::Routine PathManager::Path_Chunk_Generation() {
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    AddChunkToPool(i);
    co_await engine::Wait(kGenerationInterval);
  }
}

void PathManager::AddChunkToPool(std::size_t index) {
  engine::GameObject& chunk = gameObject().scene().Instantiate(*chunks[index]);
  chunk.transform().SetParent(&transform(), true);
  activePaths.push_back(&chunk);
  if (index < kShownChunks) {
    chunk.transform().SetPosition({0.0f, 0.0f, chunkSize * static_cast<float>(index)});
    lastChunk = &chunk;
  } else {
    chunk.SetActive(false);
  }
}

void PathManager::RePosition_Path_Chunk(Path_Chunk& moveElement) {
  moveElement.gameObject().SetActive(false);
  const glm::vec3 last = lastChunk ? lastChunk->transform().position() : glm::vec3(0.0f);
  const int k = getRandomNumber();
  if (k < 0) return;
  engine::GameObject* next = activePaths[static_cast<std::size_t>(k)];
  lastChunk = next;
  next->SetActive(true);
  next->transform().SetPosition({last.x, last.y, last.z + chunkSize});
  SpeedIncrease();
}

int PathManager::getRandomNumber() {
  const bool anyHidden = std::any_of(activePaths.begin(), activePaths.end(),
                                     [](const engine::GameObject* c) { return !c->activeSelf(); });
  if (!anyHidden) {
    // Drawing until a hidden chunk comes up would never end.
    engine::Log::Error("PathManager.getRandomNumber: the pool has no hidden chunk to place");
    return -1;
  }
  const int count = static_cast<int>(activePaths.size());
  int k = PathRng().Range(0, count);
  while (activePaths[static_cast<std::size_t>(k)]->activeSelf()) k = PathRng().Range(0, count);
  return k;
}

void PathManager::SpeedIncrease() {
  // A path streamed without a runner (a tool or a test scene) still ramps.
  if (speed > 2.5f && PlayerMovement::instance != nullptr) {
    PlayerMovement::instance->playerAnimations->SetSpeed(1.1f);
  }
  if (speed <= 3.3f) speed += 1.75f * engine::GameTime().deltaTime();
}

void PathManager::Booster() { speed = 4.0f; }
void PathManager::BoosterReset() { speed = 2.5f; }
void PathManager::Reset() { speed = 2.0f; }

void PathManager::StopGame() {
  currentSpeed = speed;
  speed = 0.0f;
}

void PathManager::ResumeGame() { speed = currentSpeed; }

}  // namespace game
