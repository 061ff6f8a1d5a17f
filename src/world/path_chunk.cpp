/*
 * Carries a piece of path past the runner and reuses it with fresh items. Each frame moves it at
 * the path speed; the physics step checks whether it has passed the recycle line, where a runway
 * piece is destroyed and any other is repositioned and restocked. gm and hu hold the current coin
 * group and power-up, so they must be cleared before new ones are made.
 */
#include "world/path_chunk.h"

#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "world/path_manager.h"
#include "world/world_random.h"

namespace game {

namespace {
constexpr float kUnicornLift = 0.5f;
constexpr float kPowerUpLift = 2.0f;
}  // namespace

const engine::OperationTable& Path_Chunk::operations() const {
  static const auto table = engine::OperationTable::Of<Path_Chunk>(
      "Path_Chunk", {{"CoinsSpawner", &Path_Chunk::CoinsSpawner},
                     {"PowerUpSpawner", &Path_Chunk::PowerUpSpawner},
                     {"SpawnObject", &Path_Chunk::SpawnObject}});
  return table;
}

void Path_Chunk::OnFirstFrame() { MakeFirstItems(); }

void Path_Chunk::MakeFirstItems() {
  // Makes the first stocking happen once, however often this is called.
  if (firstItemsMade_) return;
  firstItemsMade_ = true;
  // These pieces start without items, but one tagged "1" that is not a runway is stocked when it
  // is recycled.
  if (runway || gameObject().CompareTag("1")) return;
  CoinsSpawner();
  PowerUpSpawner();
}

void Path_Chunk::OnFrame() {
  const float step = PathManager::get->speed * engine::GameTime().deltaTime() * 10.0f;
  transform().Translate(PathManager::moveVector * step, engine::Space::kSelf);
}

void Path_Chunk::OnPhysicsStep() {
  if (transform().position().z >= kRecycleZ) return;
  if (runway) return gameObject().scene().Destroy(gameObject());
  PassBehind();
}

void Path_Chunk::PassBehind() {
  // Repositioning comes first, because the spawners read world positions when they place the new
  // items.
  PathManager::get->RePosition_Path_Chunk(*this);
  DestroyItems();
  CoinsSpawner();
  PowerUpSpawner();
}

void Path_Chunk::DestroyItems() {
  engine::Scene& scene = gameObject().scene();
  if (gm) scene.Destroy(*gm);
  if (hu) scene.Destroy(*hu);
  // Cleared even though a spawner may follow, since it returns early when it has nothing to make.
  gm = {};
  hu = {};
}

void Path_Chunk::CoinsSpawner() {
  if (Coinspawner == nullptr || coins.empty()) return;
  const int r = PathRng().Range(0, static_cast<int>(coins.size()));
  engine::GameObject& group = gameObject().scene().Instantiate(*coins[static_cast<std::size_t>(r)]);
  group.transform().SetPosition(Coinspawner->position());
  group.transform().SetParent(&transform(), true);
  gm = &group;
}

void Path_Chunk::PowerUpSpawner() {
  if (powerUps.empty() || powerUpSpawner == nullptr) return;
  const int r = PathRng().Range(0, static_cast<int>(powerUps.size()));
  engine::GameObject& item =
      gameObject().scene().Instantiate(*powerUps[static_cast<std::size_t>(r)]);
  // From a spawn point at y 0, a "Unicorn" sits at 0.5 and any other item at 2.
  const float lift = item.CompareTag("Unicorn") ? kUnicornLift : kPowerUpLift;
  item.transform().SetPosition(powerUpSpawner->transform().position() +
                               glm::vec3(0.0f, lift, 0.0f));
  item.transform().SetParent(&transform(), true);
  hu = &item;
}

void Path_Chunk::SpawnObject() {
  CoinsSpawner();
  PowerUpSpawner();
}

}  // namespace game
