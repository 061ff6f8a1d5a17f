#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/object_template.h"

namespace game {

// One chunk of the path: moves itself towards the runner every frame, asks the path to
// recycle it once it is far enough behind her, and makes the coin group and power-up of
// each use.
class Path_Chunk : public engine::Behaviour {
 public:
  // A chunk whose origin is below this world z is behind the runner.
  static constexpr float kRecycleZ = -85.0f;

  std::vector<engine::TemplateRef> coins;        // coin-group templates, one made per use
  engine::Transform* Coinspawner = nullptr;      // where the coin group is placed
  std::vector<engine::TemplateRef> powerUps;     // power-up templates, one made per use
  engine::GameObject* powerUpSpawner = nullptr;  // the power-up is placed above this point
  engine::ObjectRef gm;                          // coin group of the current or next use
  engine::ObjectRef hu;                          // power-up of the current or next use
  bool runway = false;  // a stretch of clean path laid at a revive: leaves once behind her

  const engine::OperationTable& operations() const override;

  void CoinsSpawner();
  void PowerUpSpawner();
  void SpawnObject();
  // The items of its first use, once: on its first frame, or sooner when a revive puts it on
  // the path and draws on before that frame comes.
  void MakeFirstItems();
  // Behind her: the path puts another chunk at the far end and this one gets its next items.
  void PassBehind();

 protected:
  // When first shown: items for the first use, unless the chunk is tagged "1".
  void OnFirstFrame() override;
  // Every frame: travel towards the runner.
  void OnFrame() override;
  // Every physics step: recycle once behind the runner.
  void OnPhysicsStep() override;

 private:
  void DestroyItems();

  bool firstItemsMade_ = false;
};

}  // namespace game
