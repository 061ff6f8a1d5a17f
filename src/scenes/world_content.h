#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "scenes/pickup_content.h"

namespace game {

class PathManager;

// Water across the whole path, in the chunk's own frame: x from `from` to `to`.
struct WaterSection {
  float from = 0.0f;
  float to = 0.0f;
};

// A group of herd animals beside the path: its point on the chunk (x along, z across), how
// many, and the animals' run (local z from the lap start to finalZ, along the path).
struct HerdLayout {
  float x = 36.0f;
  float z = 9.0f;
  int count = 4;
  float finalZ = 40.0f;
  float lapTime = 2.7f;  // one lap of the looping run
  float delay = 0.0f;
  bool sound = true;  // its first animal starts the group's herd sound
};

// The fire-and-coin spawner of a chunk: the tags it throws ("Fire", "LFire", "RFire", "coin"),
// seconds between throws, and the world z range of a throw.
struct SpawnerLayout {
  std::vector<std::string> objects;
  float spwningTime = 1.5f;
  float minRange = 60.0f;
  float maxRange = 140.0f;
};

// Something on the verge that drops as she passes the chunk's x; z is where it stands.
struct DropperLayout {
  float x = 36.0f;
  float z = 6.0f;
};

struct WorldChunkLayout {
  std::vector<WaterSection> water;
  std::vector<HerdLayout> herds;
  std::vector<SpawnerLayout> spawners;  // at most one in the scene: the spawner is a singleton
  std::vector<DropperLayout> droppers;
};

// The day light's pulse.
struct DayLightLayout {
  float minIntensity = 0.8f;
  float maxIntensity = 1.0f;
  float offset = 0.02f;
  float recallingTime = 2.0f;
};

// What assets/world.json adds to the chunks of assets/chunks.json, by chunk name.
struct WorldContent {
  std::map<std::string, WorldChunkLayout> chunks;
  DayLightLayout light;
};

WorldContent ParseWorldContent(const engine::Json& document);
// assets/world.json; an unreadable file is a logged error and gives an empty world.
WorldContent LoadWorldContent();

// What breaks the rules of docs/content.md: water only on a boat ride (after the boat, before
// its "Back", nothing to pass on it), herds and droppers off her lane, one spawner, throws of
// known tags, names of chunks that exist. Empty when the world is fair.
std::vector<std::string> WorldFairnessProblems(const WorldContent& world,
                                               const ChunkContent& chunks);

// Adds the water, herds, spawner and droppers to the chunk templates by name, the boundaries
// of the throws and the day light to the scene.
void AddWorldContent(engine::Scene& scene, PathManager& path, const ChunkContent& chunks,
                     const WorldContent& world);

// The chaser, hidden, tagged "Enemy", with its clips and its roar.
engine::GameObject& BuildBear(engine::Scene& scene);

// The snapshot's bend and deersRun, once their owners are there.
void WriteWorldSnapshot(engine::Json& snapshot);

}  // namespace game
