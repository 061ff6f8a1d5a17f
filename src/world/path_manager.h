#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/object_template.h"

namespace game {

class Path_Chunk;

// Owns the pool of path chunks, the path speed and the rule that puts a recycled chunk at the
// far end of the row. The runner never travels: the chunks come towards her at speed x 10
// units per second.
class PathManager : public engine::Behaviour {
 public:
  static PathManager* get;             // the one path of the game scene
  static float chunkSize;              // length of a chunk along z, and the row's spacing
  static glm::vec3 moveVector;         // travel direction in each chunk's own frame
  static engine::ObjectRef lastChunk;  // the chunk most recently put at the far end

  float speed = 0.0f;                            // path speed; 2 after Reset, 0 while stopped
  float currentSpeed = 0.0f;                     // the speed saved by StopGame
  std::vector<engine::TemplateRef> chunks;       // chunk templates, one instance each per pool
  std::vector<engine::GameObject*> activePaths;  // the pool, shown and hidden, in creation order

  const engine::OperationTable& operations() const override;

  // Starts building the pool, a chunk every 0.3 s.
  void StartGame();
  // Destroys the pool and builds it again at once.
  void ReGeneratePath();
  // A revive on the path she was on, standing at herZ; returns how far the path ahead was
  // moved away from her (negative: towards her). Without a path it builds one.
  float ReviveOnPath(float herZ);
  void Destroy_All_activePaths();
  void RePosition_Path_Chunk(Path_Chunk& moveElement);
  // Index in activePaths of a random hidden chunk; -1 when the pool has none.
  int getRandomNumber();
  void SpeedIncrease();
  void Booster();
  void BoosterReset();
  void Reset();
  void StopGame();
  void ResumeGame();

 protected:
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  engine::Routine Path_Chunk_Generation();
  void AddChunkToPool(std::size_t index);
  std::vector<engine::GameObject*> ShownRow() const;
  void LayRunway(glm::vec3 farEnd);

  engine::ObjectRef runway_;  // the clean stretch a revive laid under her, while on the path
};

}  // namespace game
