#pragma once

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/trace.h"

namespace game {

class PathManager;
class _GameManager;

// A box on a chunk, in the chunk's own frame (x along the path, 0 to 72, met from 72 down to
// 0; z across it, the same as world x; y up): centred on x and z, from bottom to top.
struct ItemBox {
  std::string tag;
  float x = 0.0f;
  float z = 0.0f;
  float width = 1.0f;  // across the path
  float depth = 1.0f;  // along it
  float bottom = 0.0f;
  float top = 1.0f;
};

// What one chunk template carries: coin groups and power-ups drawn per use at its two spawn
// points, and obstacles and volumes that stay on it.
struct ChunkLayout {
  std::string name;
  glm::vec3 coinSpawner{0.0f};
  std::vector<std::string> coins;  // names of coin groups
  glm::vec3 powerUpSpawner{0.0f};
  std::vector<std::string> powerUps;  // tags
  std::vector<ItemBox> obstacles;     // "hurdle" or "Devil"
  std::vector<ItemBox> volumes;       // "boat_pickUp", "Back"
};

// The chunk layouts as designers write them in assets/chunks.json.
struct ChunkContent {
  float coinSize = 0.7f;
  float powerUpSize = 1.0f;
  std::map<std::string, std::vector<glm::vec3>> coinGroups;  // coins, from the coin spawner
  std::vector<ChunkLayout> chunks;
};

// Reads a document; a malformed one is a logged error and gives what could be read.
ChunkContent ParseChunkContent(const engine::Json& document);
// assets/chunks.json; an unreadable file is a logged error and gives no chunks.
ChunkContent LoadChunkContent();

// What breaks the fairness rules of docs/content.md: every obstacle can be passed by a jump,
// a slide or a steer, obstacles are far enough apart, the start chunk is clear, and a boat
// ride reaches its "Back" with nothing to pass on the way. Empty when the layouts are fair.
std::vector<std::string> FairnessProblems(const ChunkContent& content);

// Adds layout i to chunk template i (items, spawners, obstacles and volumes).
void AddChunkContent(PathManager& path, const ChunkContent& content);

// The runner's pickup handler with its models, visuals, caption, death picture and power
// bar; and the upgrade store's screen, opened from the main menu.
void BuildPickups(engine::Scene& scene, engine::GameObject& runner, const _GameManager& gm);
void BuildStore(engine::Scene& scene, engine::GameObject& canvas);

// The snapshot's powerups, powerBar, model and deathImage, once the pickup handler is there.
void WritePickupSnapshot(engine::Json& snapshot);

}  // namespace game
