#include "scenes/game_visuals.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include <algorithm>

#include "frontend/taking_screen_shots.h"
#include "platform/app/application.h"
#include "platform/app/files.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/trace.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sdk/world_bend.h"
#include "run/game_manager.h"
#include "scenes/figure_kit.h"
#include "scenes/figures.h"
#include "scenes/world_visuals.h"
#include "world/object_handler.h"
#include "world/path_chunk.h"
#include "world/path_manager.h"

namespace game {

namespace {

using engine::Shape;
using figure::Add;
using figure::kGold;
using figure::kPink;
using figure::kWhite;
using figure::kWood;

// Behind and above her: she runs in the lower third, the bear (drawn at least kBearDrawnGap
// behind her) shows below her feet, and the path ahead reaches the horizon near the top.
constexpr glm::vec3 kCameraPosition{0.0f, 11.0f, -29.0f};
constexpr float kCameraPitch = 25.0f;
constexpr float kDownBend = -0.6f;  // the far path sinks a little, as over a hill

const glm::vec4 kPathColour{0.96f, 0.84f, 0.62f, 1.0f};
const glm::vec4 kGrassColour{0.46f, 0.82f, 0.34f, 1.0f};
constexpr float kGroundRepeat = 0.25f;  // ground textures repeat every 4 units
constexpr float kMeadowTop = -1.2f;     // below the chunks' ground boxes, which end at -1.05

void DressPrincess(engine::GameObject& body) { DressPrincessFigure(body); }

// A value from 0 to 1 that depends only on its inputs, so scenery never draws game randoms.
float Hash(int a, int b) {
  std::uint32_t h =
      static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h % 1000u) / 1000.0f;
}

engine::MeshRenderer& Textured(engine::MeshRenderer& mesh, const char* texture, float scale) {
  mesh.texture = texture;
  mesh.textureScale = scale;
  return mesh;
}

void AddTree(engine::GameObject& chunk, glm::vec3 at, float height) {
  Textured(Add(chunk, Shape::kCylinder, kWood, at + glm::vec3(0, height * 0.25f, 0),
               {0.35f, height * 0.5f, 0.35f}),
           "wood", 1.0f);
  Add(chunk, Shape::kCone, {0.16f, 0.52f, 0.22f, 1}, at + glm::vec3(0, height * 0.75f, 0),
      {2.2f, height * 0.8f, 2.2f});
}

// What grows and stands beside a chunk's path (assets/scenery.json).
struct SceneryLook {
  int trees = 8, rocks = 2, tufts = 8, flowers = 8;
  bool fence[2] = {false, false};  // left (-z), right (+z)
};

const std::vector<SceneryLook>& SceneryLooks() {
  static const std::vector<SceneryLook> looks = [] {
    std::vector<SceneryLook> found;
    std::string text, refused;
    const engine::FileRead read = engine::ReadRegularFile(engine::FindAsset("scenery.json"),
                                                          engine::kMaxAssetBytes, text, refused);
    const engine::Json document = read == engine::FileRead::kRead
                                      ? engine::Json::parse(text, nullptr, false)
                                      : engine::Json();
    if (!document.is_object() || !document.contains("looks") || !document["looks"].is_array()) {
      engine::Log::Warning(fmt::format("scenery: {}; every chunk looks alike",
                                       refused.empty() ? "cannot read scenery.json" : refused));
      return std::vector<SceneryLook>{SceneryLook{}};
    }
    for (const engine::Json& j : document["looks"]) {
      if (!j.is_object()) continue;
      SceneryLook look;
      look.trees = std::clamp(j.value("trees", look.trees), 0, 24);
      look.rocks = std::clamp(j.value("rocks", look.rocks), 0, 24);
      look.tufts = std::clamp(j.value("tufts", look.tufts), 0, 32);
      look.flowers = std::clamp(j.value("flowers", look.flowers), 0, 32);
      const std::string fence = j.value("fence", "none");
      look.fence[0] = fence == "left" || fence == "both";
      look.fence[1] = fence == "right" || fence == "both";
      found.push_back(look);
    }
    if (found.empty()) found.emplace_back();
    return found;
  }();
  return looks;
}

void AddRock(engine::GameObject& chunk, glm::vec3 at, float size) {
  Add(chunk, Shape::kSphere, {0.6f, 0.6f, 0.62f, 1}, at + glm::vec3(0, size * 0.25f, 0),
      {size * 1.3f, size * 0.8f, size});
}

void AddFence(engine::GameObject& chunk, float side, float length) {
  const float z = side * 5.2f;
  for (float x = 2.0f; x < length; x += 4.0f)
    Textured(Add(chunk, Shape::kBox, kWood, {x, 0.5f, z}, {0.16f, 1.0f, 0.16f}), "wood", 1.0f);
  // Rails between every other pair of posts, short enough to follow the world's bend.
  for (float x = 2.0f; x + 4.0f < length; x += 8.0f)
    for (float y : {0.45f, 0.85f})
      Textured(Add(chunk, Shape::kBox, kWood, {x + 2.0f, y, z}, {4.0f, 0.1f, 0.06f}), "wood", 0.5f);
}

// Chunk axes: +x along the path (0 to the chunk size), z across it, y up. Everything is placed
// by hashes of the chunk's index, so a chunk looks the same each time it comes round.
void DressChunk(engine::GameObject& chunk, int index) {
  const float length = PathManager::chunkSize;
  const auto& looks = SceneryLooks();
  const SceneryLook& look = looks[static_cast<std::size_t>(index) % looks.size()];
  chunk.AddComponent<engine::StaticMeshes>();  // its ground and scenery move only with it
  // In tiles along the path: the world bend is worked out at corners, so a tile is short
  // enough for the ground to follow a turn.
  constexpr int kTiles = 6;
  const float tile = length / kTiles;
  for (int t = 0; t < kTiles; ++t) {
    const float x = tile * (static_cast<float>(t) + 0.5f);
    Textured(Add(chunk, Shape::kBox, kPathColour, {x, -0.5f, 0}, {tile, 1.0f, 8.0f}), "dirt",
             kGroundRepeat);
    for (float side : {-1.0f, 1.0f}) {
      Textured(
          Add(chunk, Shape::kBox, kGrassColour, {x, -0.55f, side * 20.0f}, {tile, 1.0f, 32.0f}),
          "grass", kGroundRepeat);
      Add(chunk, Shape::kBox, {0.95f, 0.95f, 0.9f, 1}, {x, 0.05f, side * 4.1f},
          {tile, 0.12f, 0.25f});
    }
  }
  for (float side : {-1.0f, 1.0f})
    if (look.fence[side > 0 ? 1 : 0]) AddFence(chunk, side, length);
  for (int i = 0; i < look.trees; ++i) {
    const float x = length * (i + Hash(index, i)) / look.trees;
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    AddTree(chunk, {x, 0, side * (8.0f + 12.0f * Hash(i, index))}, 4.0f + 3.5f * Hash(index, -i));
  }
  for (int i = 0; i < look.rocks; ++i) {
    const float side = Hash(i, index * 3) < 0.5f ? -1.0f : 1.0f;
    AddRock(chunk, {length * Hash(index, i + 50), 0, side * (5.6f + 9.0f * Hash(i + 9, index))},
            0.5f + 0.9f * Hash(i, index + 17));
  }
  const glm::vec4 tuft{0.30f, 0.62f, 0.20f, 1};
  for (int i = 0; i < look.tufts; ++i) {
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    Add(chunk, Shape::kCone, tuft,
        {length * Hash(index + 5, i), 0.2f, side * (4.6f + 6.0f * Hash(i, index + 5))},
        {0.35f, 0.45f, 0.35f});
  }
  const glm::vec4 colours[] = {kGold, kWhite, kPink, {0.62f, 0.45f, 0.95f, 1}};
  for (int i = 0; i < look.flowers; ++i) {
    const float side = i % 2 == 0 ? 1.0f : -1.0f;
    const glm::vec3 at{length * Hash(index + 11, i), 0.0f,
                       side * (4.7f + 5.0f * Hash(i + 3, index + 11))};
    Add(chunk, Shape::kCylinder, {0.25f, 0.55f, 0.2f, 1}, at + glm::vec3(0, 0.18f, 0),
        {0.05f, 0.36f, 0.05f});
    Add(chunk, Shape::kSphere, colours[i % 4], at + glm::vec3(0, 0.4f, 0), {0.26f, 0.16f, 0.26f});
  }
}

void AddCamera(engine::Scene& scene) {
  engine::GameObject& object = scene.CreateObject("MainCamera");
  object.transform().SetPosition(kCameraPosition);
  object.transform().SetLocalRotation(engine::Euler({kCameraPitch, 0.0f, 0.0f}));
  // A warm late-morning sun from behind her, over her left shoulder; a deep blue sky above a pale
  // horizon.
  auto& camera = object.AddComponent<engine::Camera>();
  camera.skyColour = {0.80f, 0.89f, 0.96f};
  camera.skyTop = {0.30f, 0.56f, 0.92f};
  camera.lightColour = {1.0f, 0.92f, 0.78f};
  camera.ambient = {0.46f, 0.46f, 0.50f};
  camera.lightDirection = {0.45f, -1.0f, 0.55f};
  auto& bend = scene.CreateObject("WorldBend").AddComponent<engine::WorldBend>();
  bend.pivot = kCameraPosition;
  bend.bias = 12.0f;
  bend.bend = {0.0f, kDownBend};
}

// A sparkle where she takes a coin: a few gold and white specks burst out and up from it and
// shrink away within half a second. The bursts ride with her, as the coin was at her side.
class CoinSparkles : public engine::Behaviour {
 public:
  void Burst(glm::vec3 world) {
    if (runner_ == nullptr) runner_ = gameObject().scene().FindWithTag("Player");
    if (runner_ == nullptr) return;
    Spark& spark = sparks_[next_];
    next_ = (next_ + 1) % sparks_.size();
    if (spark.object == nullptr) spark = Make();
    spark.object->transform().SetLocalPosition(world - runner_->transform().position());
    spark.object->SetActive(true);
    spark.age = 0.0f;
  }

 protected:
  void OnFrame() override {
    const float dt = engine::GameTime().deltaTime();
    for (Spark& spark : sparks_) {
      if (spark.object == nullptr || !spark.object->activeSelf()) continue;
      spark.age += dt;
      const float t = spark.age / kLife;
      if (t >= 1.0f) {
        spark.object->SetActive(false);
        continue;
      }
      for (std::size_t i = 0; i < spark.specks.size(); ++i) {
        const float a = static_cast<float>(i) * 6.2832f / static_cast<float>(spark.specks.size());
        const float reach = 1.1f * (1.0f - (1.0f - t) * (1.0f - t));
        spark.specks[i]->offset = {std::cos(a) * reach, 0.3f + std::sin(a) * reach + 0.6f * t,
                                   -0.4f * t};
        spark.specks[i]->size = glm::vec3(0.22f * (1.0f - t));
      }
    }
  }

 private:
  static constexpr float kLife = 0.45f;
  struct Spark {
    engine::GameObject* object = nullptr;
    std::vector<engine::MeshRenderer*> specks;
    float age = 0.0f;
  };

  Spark Make() {
    Spark spark;
    spark.object = &gameObject().scene().CreateObject("CoinSparkle", runner_);
    for (int i = 0; i < 8; ++i) {
      auto& speck = Add(*spark.object, Shape::kSphere, i % 2 == 0 ? kGold : kWhite, {0, 0, 0},
                        glm::vec3(0.2f));
      speck.unlit = true;
      spark.specks.push_back(&speck);
    }
    return spark;
  }

  engine::GameObject* runner_ = nullptr;
  std::array<Spark, 6> sparks_{};
  std::size_t next_ = 0;
};

// Pickups turn and bob where they float, their shadows held on the ground below: one behaviour
// for all of them, in the window only, told of each item as it is dressed.
class ItemMotion : public engine::Behaviour {
 public:
  static ItemMotion* instance;

  CoinSparkles* sparkles = nullptr;

  void Track(engine::GameObject& item, engine::MeshRenderer* shadow, bool spins) {
    Item entry{&item, shadow, spins, {}, {}, Hash(static_cast<int>(items_.size()), 7) * 6.28f};
    entry.coin = item.CompareTag("coin");
    for (engine::MeshRenderer* mesh : item.GetComponents<engine::MeshRenderer>()) {
      if (mesh == shadow) continue;
      entry.parts.push_back(mesh);
      entry.rest.push_back({mesh->offset, mesh->rotation});
    }
    items_.push_back(std::move(entry));
  }

 protected:
  void OnCreate() override { instance = this; }
  void OnDestroyed() override {
    if (instance == this) instance = nullptr;
  }
  void OnFrame() override {
    const float t = static_cast<float>(engine::GameTime().time());
    std::erase_if(items_, [](const Item& item) { return !item.object; });
    for (Item& item : items_) {
      if (item.coin) Taken(item);
      if (!item.object->activeInHierarchy()) continue;
      const float bob = 0.12f * std::sin(2.6f * t + item.phase);
      const float turn = item.spins ? std::fmod(140.0f * t + item.phase * 57.3f, 360.0f) : 0.0f;
      for (std::size_t i = 0; i < item.parts.size(); ++i) {
        item.parts[i]->offset = item.rest[i].first + glm::vec3(0.0f, bob, 0.0f);
        item.parts[i]->rotation = item.rest[i].second + glm::vec3(0.0f, turn, 0.0f);
      }
      if (item.shadow != nullptr)
        item.shadow->offset.y = 0.03f - item.object->transform().position().y;
    }
  }

 private:
  struct Item {
    engine::ObjectRef object;
    engine::MeshRenderer* shadow;
    bool spins;
    std::vector<engine::MeshRenderer*> parts;
    std::vector<std::pair<glm::vec3, glm::vec3>> rest;  // offset and rotation as dressed
    float phase;
    bool coin = false;
    bool shown = false;  // last frame
  };

  // A coin she takes hides itself at her side; one hidden far from her went with its chunk.
  void Taken(Item& item) {
    const bool shown = item.object->activeSelf();
    if (item.shown && !shown && sparkles != nullptr) {
      const glm::vec3 at = item.object->transform().position();
      const engine::GameObject* runner = gameObject().scene().FindWithTag("Player");
      if (runner != nullptr && glm::distance(at, runner->transform().position()) < 3.0f)
        sparkles->Burst(at);
    }
    item.shown = shown;
  }

  std::vector<Item> items_;
};

ItemMotion* ItemMotion::instance = nullptr;

void Moving(engine::GameObject& object, glm::vec2 shadow, bool spins = true) {
  engine::MeshRenderer* shade = &AddBlobShadow(object, {0, -1.0f, 0}, shadow);
  if (ItemMotion::instance != nullptr) ItemMotion::instance->Track(object, shade, spins);
}

// Obstacles stand on the chunk, whose own x runs down the path and z across it. A low hurdle
// is a striped bar on two posts, to jump; a high one the same bar up on tall posts, to slide
// under.
void DressHurdle(engine::GameObject& object, const engine::BoxCollider& volume) {
  const float bottom = volume.center.y - volume.size.y / 2.0f;
  const float top = volume.center.y + volume.size.y / 2.0f;
  const bool high = bottom > 0.05f;
  const float barHeight = high ? std::min(0.5f, top - bottom) : 0.28f;
  const float barY = high ? bottom + barHeight / 2.0f : top - barHeight / 2.0f;
  Textured(Add(object, Shape::kBox, kWhite, {volume.center.x, barY, volume.center.z},
               {volume.size.x * 0.6f, barHeight, volume.size.z}),
           "stripes", 1.0f);
  if (!high) {
    // A second, lower bar: a fence to clear, not a rope to duck.
    Textured(Add(object, Shape::kBox, kWhite, {volume.center.x, top * 0.4f, volume.center.z},
                 {volume.size.x * 0.4f, 0.14f, volume.size.z * 0.96f}),
             "stripes", 1.0f);
  }
  constexpr float kPost = 0.18f;
  for (float side : {-1.0f, 1.0f}) {
    const float z = volume.center.z + side * (volume.size.z / 2.0f + kPost / 2.0f);
    const float postTop = high ? bottom + barHeight : top;
    Add(object, Shape::kCylinder, {0.35f, 0.35f, 0.4f, 1}, {volume.center.x, postTop / 2.0f, z},
        {kPost, postTop, kPost});
    Add(object, Shape::kSphere, kGold, {volume.center.x, postTop + 0.06f, z}, glm::vec3(0.24f));
  }
  AddBlobShadow(object, {volume.center.x, 0.03f, volume.center.z},
                {volume.size.x + 0.6f, volume.size.z + 0.4f});
}

// A devil to steer round: a round red face with horns, angry eyes and a grin, on a dark body.
void DressDevil(engine::GameObject& object, const engine::BoxCollider& volume) {
  const glm::vec4 red{0.85f, 0.12f, 0.16f, 1}, dark{0.28f, 0.05f, 0.10f, 1};
  const glm::vec3 c = volume.center;
  const float h = volume.size.y;
  // The face looks along the chunk's +x, towards her.
  Add(object, Shape::kCone, dark, {c.x, h * 0.3f, c.z},
      {volume.size.x * 0.9f, h * 0.6f, volume.size.z * 0.8f});
  Add(object, Shape::kSphere, red, {c.x, h * 0.72f, c.z}, {0.8f, 0.8f, 0.85f});
  for (float side : {-1.0f, 1.0f}) {
    Add(object, Shape::kCone, kWhite, {c.x, h * 0.98f, c.z + side * 0.28f}, {0.14f, 0.34f, 0.14f})
        .rotation = {side * -25.0f, 0, 0};
    Add(object, Shape::kSphere, kGold, {c.x + 0.36f, h * 0.78f, c.z + side * 0.16f},
        {0.1f, 0.14f, 0.14f});
    Add(object, Shape::kBox, dark, {c.x + 0.38f, h * 0.86f, c.z + side * 0.16f},
        {0.04f, 0.05f, 0.22f})
        .rotation = {side * 25.0f, 0, 0};
  }
  Add(object, Shape::kBox, kWhite, {c.x + 0.37f, h * 0.6f, c.z}, {0.05f, 0.07f, 0.38f});
  AddBlobShadow(object, {c.x, 0.03f, c.z}, {volume.size.x + 0.3f, volume.size.z + 0.2f});
}

// Each pickup a shape and colour of its own, turning and bobbing with a shadow below.
void DressPowerUp(engine::GameObject& object, const std::string& tag) {
  if (tag == "Magnet") {
    // A red horseshoe with silver tips, open end up.
    const glm::vec4 red{0.9f, 0.12f, 0.12f, 1}, steel{0.85f, 0.88f, 0.92f, 1};
    Add(object, Shape::kBox, red, {0, -0.3f, 0}, {0.7f, 0.2f, 0.22f});
    for (float side : {-1.0f, 1.0f}) {
      Add(object, Shape::kBox, red, {side * 0.25f, 0.0f, 0}, {0.2f, 0.45f, 0.22f});
      Add(object, Shape::kBox, steel, {side * 0.25f, 0.3f, 0}, {0.2f, 0.18f, 0.22f});
    }
  } else if (tag == "Booster") {
    // A blue rocket with a red nose and a flame under it.
    Add(object, Shape::kCylinder, {0.2f, 0.55f, 1.0f, 1}, {0, 0, 0}, {0.34f, 0.6f, 0.34f});
    Add(object, Shape::kCone, {0.95f, 0.2f, 0.2f, 1}, {0, 0.45f, 0}, {0.34f, 0.3f, 0.34f});
    for (float side : {-1.0f, 1.0f})
      Add(object, Shape::kBox, {0.95f, 0.2f, 0.2f, 1}, {side * 0.2f, -0.22f, 0},
          {0.12f, 0.24f, 0.06f});
    Add(object, Shape::kCone, {1.0f, 0.7f, 0.15f, 1}, {0, -0.45f, 0}, {0.26f, 0.3f, 0.26f})
        .rotation = {180, 0, 0};
  } else if (tag == "Shield") {
    // A round green shield with a gold rim and boss, facing her.
    Add(object, Shape::kCylinder, kGold, {0, 0, 0}, {0.84f, 0.1f, 0.84f}).rotation = {0, 0, 90};
    Add(object, Shape::kCylinder, {0.25f, 0.8f, 0.45f, 1}, {0, 0, 0}, {0.72f, 0.14f, 0.72f})
        .rotation = {0, 0, 90};
    Add(object, Shape::kSphere, kGold, {0, 0, 0}, {0.24f, 0.24f, 0.24f});
  } else if (tag == "Sunglasses") {
    // Two dark lenses on a gold frame.
    for (float side : {-1.0f, 1.0f}) {
      Add(object, Shape::kCylinder, {0.1f, 0.1f, 0.16f, 1}, {0, 0, side * 0.24f},
          {0.4f, 0.08f, 0.4f})
          .rotation = {0, 0, 90};
      Add(object, Shape::kBox, kGold, {-0.25f, 0.08f, side * 0.44f}, {0.5f, 0.05f, 0.05f});
    }
    Add(object, Shape::kBox, kGold, {0, 0.08f, 0}, {0.05f, 0.05f, 0.14f});
  } else {
    // The red diamond: a cut gem of two cones.
    const glm::vec4 ruby{0.92f, 0.1f, 0.2f, 1};
    Add(object, Shape::kCone, ruby, {0, 0.12f, 0}, {0.75f, 0.25f, 0.75f});
    Add(object, Shape::kCone, ruby, {0, -0.25f, 0}, {0.75f, 0.5f, 0.75f}).rotation = {180, 0, 0};
  }
  Moving(object, {0.8f, 0.8f});
}

// Pickups, obstacles and rides are dressed by their tag.
void DressFigure(engine::GameObject& object) {
  if (DressWorldFigure(object)) return;
  const std::string& tag = object.tag();
  const auto* volume = object.GetComponent<engine::BoxCollider>();
  if (tag == "coin") {
    // Coins sit on the chunks, whose own x runs down the path: the disc faces along it.
    Add(object, Shape::kCylinder, kGold, {0, 0, 0}, {0.7f, 0.1f, 0.7f}).rotation = {0, 0, 90};
    Add(object, Shape::kCylinder, {1.0f, 0.93f, 0.45f, 1}, {0, 0, 0}, {0.46f, 0.14f, 0.46f})
        .rotation = {0, 0, 90};
    Moving(object, {0.45f, 0.45f});
  } else if (tag == "BigDiamond" || tag == "Magnet" || tag == "Booster" || tag == "Shield" ||
             tag == "Sunglasses") {
    DressPowerUp(object, tag);
  } else if (tag == "hurdle" && volume != nullptr) {
    DressHurdle(object, *volume);
  } else if (tag == "Devil" && volume != nullptr) {
    DressDevil(object, *volume);
  } else if (tag == "Unicorn") {
    DressUnicornFigure(object, false, false);
  } else if (tag == "boat_pickUp") {
    // The boat waits on a pool, just above the path so the two never fight.
    Textured(Add(object, Shape::kPlane, {0.45f, 0.70f, 0.95f, 1}, {0, 0.03f, 0}, {3.0f, 1, 3.4f}),
             "water", 0.5f);
    Textured(Add(object, Shape::kBox, {0.72f, 0.48f, 0.28f, 1}, {0, 0.3f, 0}, {1.4f, 0.5f, 2.6f}),
             "wood", 2.0f);
    Add(object, Shape::kCylinder, kWhite, {0, 1.2f, 0}, {0.08f, 1.6f, 0.08f});
  }
}

// The figures of an object built from a template and of what it holds, skipping any that has
// one. The children are listed first: a figure may add objects of its own.
void DressTree(engine::GameObject& object) {
  if (object.GetComponent<engine::MeshRenderer>() == nullptr) DressFigure(object);
  const std::vector<engine::Transform*> children = object.transform().children();
  for (engine::Transform* child : children) DressTree(child->gameObject());
}

// The coin groups and power-ups a chunk makes each time it comes round, as templates that
// dress what they build: one dressed copy of each, shared by every chunk.
class ItemFigures {
 public:
  engine::TemplateRef Dressed(const engine::TemplateRef& recipe) {
    if (recipe == nullptr || made_.contains(recipe.get())) return recipe;
    auto [it, added] = dressed_.try_emplace(recipe.get());
    if (!added) return it->second.second;
    engine::ObjectTemplate copy = *recipe;
    copy.build = [build = recipe->build](engine::GameObject& object) {
      if (build) build(object);
      DressTree(object);
    };
    it->second = {recipe, engine::MakeTemplate(std::move(copy))};
    made_.insert(it->second.second.get());
    return it->second.second;
  }
  // What the chunk makes later: its coin groups and power-ups, and what its spawners throw.
  void DressItemsOf(engine::GameObject& chunk) {
    if (auto* path = chunk.GetComponent<Path_Chunk>()) {
      for (engine::TemplateRef& coins : path->coins) coins = Dressed(coins);
      for (engine::TemplateRef& item : path->powerUps) item = Dressed(item);
    }
    for (ObjectHandler* spawner : chunk.GetComponentsInChildren<ObjectHandler>(true))
      for (engine::TemplateRef& thrown : spawner->objectsToSpwn) thrown = Dressed(thrown);
  }

 private:
  // By the template they dress, which is kept so its address is never reused.
  std::unordered_map<const engine::ObjectTemplate*,
                     std::pair<engine::TemplateRef, engine::TemplateRef>>
      dressed_;
  std::unordered_set<const engine::ObjectTemplate*> made_;
};

// Each chunk template builds as before, then gets its ground and scenery. In the window its
// obstacles and volumes get their figures, and so do the items it makes later, as they are
// made: nothing scans the scene for objects to dress.
void WrapChunkTemplates(PathManager& path) {
  auto items = std::make_shared<ItemFigures>();
  for (std::size_t i = 0; i < path.chunks.size(); ++i) {
    engine::ObjectTemplate dressed = *path.chunks[i];
    const auto build = dressed.build;
    const int index = static_cast<int>(i);
    dressed.build = [build, index, items](engine::GameObject& object) {
      if (build) build(object);
      if (engine::Application().drawn()) {
        DressTree(object);
        items->DressItemsOf(object);
      }
      DressChunk(object, index);
    };
    path.chunks[i] = engine::MakeTemplate(std::move(dressed));
  }
}

// The boat ride, drawn instead of her: a wooden hull with a pointed bow, a seat, oars and a
// small sail, and the princess sitting in it (a figure of her own, so a look can dress it).
void DressBoat(engine::GameObject& boat) {
  const glm::vec4 dark{0.48f, 0.32f, 0.18f, 1};
  Textured(Add(boat, Shape::kBox, kWood, {0, 0.35f, -0.1f}, {1.1f, 0.5f, 1.9f}), "wood", 2.0f);
  // A box turned on its edge makes the bow's point.
  Textured(Add(boat, Shape::kBox, kWood, {0, 0.35f, 0.85f}, {0.78f, 0.5f, 0.78f}), "wood", 2.0f)
      .rotation = {0, 45, 0};
  for (float side : {-1.0f, 1.0f}) {
    Textured(Add(boat, Shape::kBox, dark, {side * 0.55f, 0.63f, -0.1f}, {0.1f, 0.08f, 1.9f}),
             "wood", 2.0f);
    // Oars out to each side, their blades dipping.
    Textured(
        Add(boat, Shape::kCylinder, kWood, {side * 0.95f, 0.45f, -0.35f}, {0.06f, 1.1f, 0.06f}),
        "wood", 2.0f)
        .rotation = {0, 0, side * 65.0f};
    Add(boat, Shape::kBox, dark, {side * 1.42f, 0.22f, -0.35f}, {0.26f, 0.06f, 0.16f}).rotation = {
        0, 0, side * 25.0f};
  }
  Textured(Add(boat, Shape::kBox, dark, {0, 0.56f, -0.55f}, {1.0f, 0.07f, 0.36f}), "wood", 2.0f);
  Textured(Add(boat, Shape::kCylinder, dark, {0, 1.35f, 0.55f}, {0.07f, 1.9f, 0.07f}), "wood",
           2.0f);
  Textured(Add(boat, Shape::kBox, kWhite, {0, 1.6f, 0.5f}, {0.95f, 0.85f, 0.04f}), "fabric", 1.0f);
  engine::GameObject& rider = boat.scene().CreateObject("BoatPrincess", &boat);
  rider.transform().SetLocalPosition({0, 0.2f, -0.55f});
  rider.transform().SetLocalScale(glm::vec3(0.8f));
  DressPrincess(rider);
}

// The booster's fire flickers: each flame grows and shrinks along its own line, out of step.
class FireFlicker : public engine::Behaviour {
 public:
  struct Flame {
    engine::MeshRenderer* mesh;
    glm::vec3 base;   // where its wide end sits
    glm::vec3 along;  // the way it points
    float length;
  };
  std::vector<Flame> flames;

 protected:
  void OnFrame() override {
    const float t = static_cast<float>(engine::GameTime().realtime());
    for (std::size_t i = 0; i < flames.size(); ++i) {
      const Flame& f = flames[i];
      const float k = 1.0f + 0.18f * std::sin(t * 23.0f + static_cast<float>(i) * 1.7f);
      f.mesh->size.y = f.length * k;
      f.mesh->offset = f.base + f.along * (f.length * k / 2.0f);
    }
  }
};

// The booster's fire: tongues of flame streaming back from her heels along the ground, the way
// she came, yellow inside orange, see-through and shining; seen from behind they trail below her
// on the screen, never over her. A cone's tip is its +y; turning it about -x by more than a
// right angle points it back (-z) and a little down.
void DressBoosterFire(engine::GameObject& fire, bool drawn) {
  const glm::vec4 orange{1.0f, 0.5f, 0.1f, 0.7f};
  const glm::vec4 yellow{1.0f, 0.92f, 0.35f, 0.85f};
  std::vector<FireFlicker::Flame> flames;
  for (float side : {-1.0f, 0.0f, 1.0f}) {
    const float length = side == 0.0f ? 3.4f : 2.4f;
    const glm::vec3 tilt{-97.0f, 0.0f, side * -10.0f};
    const glm::vec3 along = glm::vec3(engine::Euler(tilt) * glm::vec4(0, 1, 0, 0));
    // The wide ends sit inside her skirt, so only the tongues show.
    const glm::vec3 base{side * 0.18f, 0.4f - std::abs(side) * 0.1f, -0.12f};
    for (auto [colour, width, reach] : {std::tuple{orange, 0.5f, 1.0f}, {yellow, 0.26f, 0.65f}}) {
      auto& flame = Add(fire, Shape::kCone, colour, base + along * (length * reach / 2),
                        {width, length * reach, width});
      flame.rotation = tilt;
      flame.unlit = true;
      flames.push_back({&flame, base, along, length * reach});
    }
  }
  if (drawn) fire.AddComponent<FireFlicker>().flames = std::move(flames);
}

// Shown only while no path chunk is: in the menu the start of the path is there to look at,
// and in a run the moving chunks take its place.
class MenuPath : public engine::Behaviour {
 public:
  engine::GameObject* path = nullptr;

 protected:
  void OnFrame() override {
    bool chunks = false;
    if (PathManager::get != nullptr) {
      for (const engine::GameObject* chunk : PathManager::get->activePaths)
        chunks = chunks || (!chunk->isDestroyed() && chunk->activeInHierarchy());
    }
    if (path != nullptr && path->activeSelf() == chunks) path->SetActive(!chunks);
  }
};

// Clouds drift slowly across the sky and come round again.
class Drift : public engine::Behaviour {
 protected:
  void OnFrame() override {
    glm::vec3 p = transform().localPosition();
    p.x += 1.2f * engine::GameTime().unscaledDeltaTime();
    if (p.x > 60.0f) p.x -= 120.0f;
    transform().SetLocalPosition(p);
  }
};

// Far hills under the fog give the meadow depth; a few clouds hang above the horizon.
void AddHillsAndClouds(engine::Scene& scene, engine::GameObject& scenery) {
  for (int i = 0; i < 9; ++i) {
    const float x = -140.0f + 35.0f * static_cast<float>(i) + 12.0f * Hash(i, 3);
    const float z = 170.0f + 70.0f * Hash(i, 4);
    const glm::vec4 green =
        glm::mix(glm::vec4(0.36f, 0.66f, 0.30f, 1), glm::vec4(0.5f, 0.74f, 0.4f, 1), Hash(i, 5));
    Add(scenery, Shape::kSphere, green, {x, -6.0f, z},
        {50.0f + 30.0f * Hash(i, 6), 38.0f + 22.0f * Hash(i, 7), 40.0f});
  }
  for (int i = 0; i < 5; ++i) {
    engine::GameObject& cloud = scene.CreateObject("Cloud", &scenery);
    cloud.transform().SetLocalPosition({-50.0f + 24.0f * static_cast<float>(i),
                                        17.0f + 7.0f * Hash(i, 8), 95.0f + 40.0f * Hash(i, 9)});
    for (int puff = 0; puff < 4; ++puff) {
      const float size = 5.0f + 3.0f * Hash(i, puff);
      Add(cloud, Shape::kSphere, kWhite, {(puff - 1.5f) * 3.2f, Hash(puff, i) * 1.5f, 0},
          {size * 1.4f, size * 0.7f, size})
          .unlit = true;
    }
    if (engine::Application().drawn()) cloud.AddComponent<Drift>();
  }
}

// Scenery that does not move: a meadow as wide as the view below the chunks' ground, so that
// the sky never shows under the horizon, and a copy of the first chunks for the menu. The
// meadow is in tiles, as the light, the fog and the world bend are worked out at corners.
void AddScenery(engine::Scene& scene) {
  engine::GameObject& scenery = scene.CreateObject("Scenery");
  scenery.AddComponent<engine::StaticMeshes>();
  constexpr float kTileX = 48.0f, kTileZ = 40.0f;
  for (float z = -40.0f; z < 320.0f; z += kTileZ) {
    for (float x = -120.0f; x < 120.0f; x += kTileX) {
      Textured(Add(scenery, Shape::kPlane, kGrassColour * glm::vec4(0.9f, 0.9f, 0.9f, 1),
                   {x + kTileX / 2, kMeadowTop, z + kTileZ / 2}, {kTileX, 1.0f, kTileZ}),
               "grass", kGroundRepeat)
          .backdrop = true;
    }
  }
  engine::GameObject& path = scene.CreateObject("MenuPath", &scenery);
  constexpr int kMenuChunks = 4;
  for (int i = 0; i < kMenuChunks; ++i) {
    engine::GameObject& chunk = scene.CreateObject("MenuChunk", &path);
    chunk.transform().SetLocalPosition({0, 0, PathManager::chunkSize * static_cast<float>(i)});
    chunk.transform().SetLocalRotation(engine::Euler({0.0f, 90.0f, 0.0f}));
    DressChunk(chunk, i);
  }
  scenery.AddComponent<MenuPath>().path = &path;
  AddHillsAndClouds(scene, scenery);
}

// The matches are found first: a figure may add objects of its own (the boat's rider).
std::vector<engine::GameObject*> Named(engine::Scene& scene, const char* name) {
  std::vector<engine::GameObject*> found;
  for (const auto& object : scene.objects()) {
    if (object->name() == name) found.push_back(object.get());
  }
  return found;
}

void DressByName(engine::Scene& scene, const char* name, void (*dress)(engine::GameObject&)) {
  for (engine::GameObject* object : Named(scene, name)) dress(*object);
}

// Her figure on the runner's body, posed after its animator in the window, with a shadow on
// the runner that stays on the ground as the body jumps.
void DressRunner(engine::GameObject& body) {
  DressPrincessFigure(body);
  engine::GameObject* runner = body.parentObject();
  if (runner == nullptr || !engine::Application().drawn()) return;
  engine::GameObject& shade = body.scene().CreateObject("Shadow", runner);
  AddPrincessPose(body, &AddBlobShadow(shade, {0, 0.03f, 0}, {0.95f, 0.8f}));
}

}  // namespace

void DressPrincessVariant(engine::GameObject& body, int variant) {
  const std::span<const PrincessLook> looks = PrincessLooks();
  if (variant < 0 || variant >= static_cast<int>(looks.size())) {
    engine::Log::Warning(
        fmt::format("princess look {} does not exist; she keeps her look", variant));
    return;
  }
  auto* figure = body.GetComponent<PrincessFigure>();
  if (figure == nullptr) {
    engine::Log::Warning(
        fmt::format("'{}' is not dressed as the princess; no look to change", body.name()));
    return;
  }
  const PrincessLook& look = looks[static_cast<std::size_t>(variant)];
  for (const PrincessFigure::Piece& piece : figure->pieces)
    piece.mesh->colour = ColourOf(piece.tint, look);
}

std::vector<engine::GameObject*> PrincessFigures(engine::Scene& scene) {
  std::vector<engine::GameObject*> found;
  for (const auto& object : scene.objects())
    if (!object->isDestroyed() && object->GetComponent<PrincessFigure>() != nullptr)
      found.push_back(object.get());
  return found;
}

void AddGameVisuals(engine::Scene& scene) {
  AddCamera(scene);
  AddScenery(scene);
  const bool drawn = engine::Application().drawn();
  DressByName(scene, "Body", [](engine::GameObject& body) { DressRunner(body); });
  DressByName(scene, "Boat", DressBoat);
  for (engine::GameObject* fire : Named(scene, "BoosterFire")) DressBoosterFire(*fire, drawn);
  for (engine::GameObject* bear : Named(scene, "Bear")) DressBearFigure(*bear, drawn);
  for (engine::GameObject* unicorn : Named(scene, "Unicorn"))
    DressUnicornFigure(*unicorn, drawn, true);
  DressByName(scene, "Shield", [](engine::GameObject& o) {
    Add(o, Shape::kSphere, {0.4f, 0.8f, 1.0f, 0.35f}, {0, 1.0f, 0}, {1.6f, 2.2f, 1.6f});
  });
  if (auto* path = scene.FindObjectOfType<PathManager>(true)) WrapChunkTemplates(*path);
  AddWorldVisuals(scene);
  if (drawn) {
    engine::GameObject& motion = scene.CreateObject("ItemMotion");
    motion.AddComponent<ItemMotion>().sparkles = &motion.AddComponent<CoinSparkles>();
  }
}

void AddScreenShots(engine::Scene& scene) {
  engine::GameObject& shots = scene.CreateObject("ScreenShots");
  shots.AddComponent<ScreenShots>();
  shots.AddComponent<TakingScreenShots>();
}

}  // namespace game
