#include "scenes/game_visuals.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sdk/world_bend.h"
#include "scenes/interface_layout.h"
#include "world/path_manager.h"

namespace game {

namespace {

using engine::Shape;

constexpr glm::vec3 kCameraPosition{0.0f, 6.8f, -28.5f};
constexpr float kCameraPitch = 17.0f;
constexpr float kDownBend = -0.6f;  // the far path sinks a little, as over a hill

const glm::vec4 kPink{0.96f, 0.45f, 0.68f, 1.0f};
const glm::vec4 kSkin{0.98f, 0.82f, 0.70f, 1.0f};
const glm::vec4 kGold{1.0f, 0.80f, 0.15f, 1.0f};
const glm::vec4 kBrown{0.45f, 0.28f, 0.14f, 1.0f};
const glm::vec4 kWhite{0.97f, 0.97f, 1.0f, 1.0f};

engine::MeshRenderer& Add(engine::GameObject& object, Shape shape, glm::vec4 colour,
                          glm::vec3 offset, glm::vec3 size) {
  auto& mesh = object.AddComponent<engine::MeshRenderer>();
  mesh.shape = shape;
  mesh.colour = colour;
  mesh.offset = offset;
  mesh.size = size;
  return mesh;
}

// She faces +z, down the path; the parts ride on Body, which jumps and falls.
void DressPrincess(engine::GameObject& body) {
  Add(body, Shape::kCone, kPink, {0, 0.55f, 0}, {0.95f, 1.1f, 0.95f});
  Add(body, Shape::kCylinder, {1.0f, 0.62f, 0.80f, 1}, {0, 1.22f, 0}, {0.42f, 0.45f, 0.34f});
  Add(body, Shape::kSphere, kSkin, {0, 1.62f, 0}, {0.44f, 0.46f, 0.44f});
  Add(body, Shape::kSphere, kGold, {0, 1.70f, -0.06f}, {0.5f, 0.36f, 0.5f});
  Add(body, Shape::kCylinder, kGold, {0, 1.38f, -0.2f}, {0.36f, 0.6f, 0.12f});
  Add(body, Shape::kCone, kGold, {0, 1.95f, 0}, {0.22f, 0.18f, 0.22f});
  for (float side : {-1.0f, 1.0f})
    Add(body, Shape::kCylinder, kSkin, {side * 0.3f, 1.15f, 0.05f}, {0.1f, 0.5f, 0.1f}).rotation = {
        0, 0, side * 20.0f};
}

void DressBear(engine::GameObject& bear) {
  Add(bear, Shape::kSphere, kBrown, {0, 1.0f, 0}, {1.5f, 1.4f, 2.0f});
  Add(bear, Shape::kSphere, kBrown, {0, 1.7f, 1.0f}, {0.9f, 0.85f, 0.9f});
  Add(bear, Shape::kSphere, {0.75f, 0.58f, 0.40f, 1}, {0, 1.6f, 1.45f}, {0.4f, 0.32f, 0.3f});
  Add(bear, Shape::kSphere, {0.1f, 0.06f, 0.04f, 1}, {0, 1.68f, 1.6f}, {0.14f, 0.1f, 0.1f});
  for (float side : {-1.0f, 1.0f}) {
    Add(bear, Shape::kSphere, kBrown, {side * 0.35f, 2.1f, 0.95f}, {0.28f, 0.28f, 0.16f});
    for (float z : {-0.6f, 0.6f})
      Add(bear, Shape::kCylinder, kBrown, {side * 0.45f, 0.35f, z}, {0.4f, 0.7f, 0.4f});
  }
}

void DressUnicorn(engine::GameObject& unicorn) {
  Add(unicorn, Shape::kSphere, kWhite, {0, 1.0f, 0}, {0.9f, 0.8f, 1.6f});
  Add(unicorn, Shape::kSphere, kWhite, {0, 1.65f, 0.85f}, {0.45f, 0.5f, 0.7f});
  Add(unicorn, Shape::kCone, kGold, {0, 2.05f, 1.05f}, {0.1f, 0.45f, 0.1f}).rotation = {35, 0, 0};
  Add(unicorn, Shape::kSphere, {0.75f, 0.5f, 0.95f, 1}, {0, 1.6f, 0.45f}, {0.2f, 0.5f, 0.5f});
  for (float side : {-1.0f, 1.0f})
    for (float z : {-0.5f, 0.5f})
      Add(unicorn, Shape::kCylinder, kWhite, {side * 0.3f, 0.35f, z}, {0.18f, 0.7f, 0.18f});
}

// A value from 0 to 1 that depends only on its inputs, so scenery never draws game randoms.
float Hash(int a, int b) {
  std::uint32_t h =
      static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h % 1000u) / 1000.0f;
}

void AddTree(engine::GameObject& chunk, glm::vec3 at, float height) {
  Add(chunk, Shape::kCylinder, kBrown, at + glm::vec3(0, height * 0.25f, 0),
      {0.35f, height * 0.5f, 0.35f});
  Add(chunk, Shape::kCone, {0.16f, 0.52f, 0.22f, 1}, at + glm::vec3(0, height * 0.75f, 0),
      {2.2f, height * 0.8f, 2.2f});
}

// Chunk axes: +x along the path (0 to the chunk size), z across it, y up.
void DressChunk(engine::GameObject& chunk, int index) {
  const float length = PathManager::chunkSize;
  Add(chunk, Shape::kBox, {0.86f, 0.74f, 0.52f, 1}, {length / 2, -0.5f, 0}, {length, 1.0f, 8.0f});
  for (float side : {-1.0f, 1.0f}) {
    Add(chunk, Shape::kBox, {0.40f, 0.72f, 0.30f, 1}, {length / 2, -0.55f, side * 20.0f},
        {length, 1.0f, 32.0f});
    Add(chunk, Shape::kBox, {0.95f, 0.95f, 0.9f, 1}, {length / 2, 0.05f, side * 4.1f},
        {length, 0.12f, 0.25f});
  }
  for (int i = 0; i < 8; ++i) {
    const float x = length * (i + Hash(index, i)) / 8.0f;
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    AddTree(chunk, {x, 0, side * (8.0f + 10.0f * Hash(i, index))}, 4.0f + 3.0f * Hash(index, -i));
    const glm::vec4 flower = i % 3 == 0 ? kGold : i % 3 == 1 ? kWhite : kPink;
    Add(chunk, Shape::kCylinder, flower, {x + 3.0f, 0.15f, -side * (5.0f + 3.0f * Hash(i, i))},
        {0.35f, 0.35f, 0.35f});
  }
}

// Each chunk template builds as before, then gets its ground and scenery.
void WrapChunkTemplates(PathManager& path) {
  for (std::size_t i = 0; i < path.chunks.size(); ++i) {
    engine::ObjectTemplate dressed = *path.chunks[i];
    const auto build = dressed.build;
    const int index = static_cast<int>(i);
    dressed.build = [build, index](engine::GameObject& object) {
      if (build) build(object);
      DressChunk(object, index);
    };
    path.chunks[i] = engine::MakeTemplate(std::move(dressed));
  }
}

void AddCamera(engine::Scene& scene) {
  engine::GameObject& object = scene.CreateObject("MainCamera");
  object.transform().SetPosition(kCameraPosition);
  object.transform().SetLocalRotation(engine::Euler({kCameraPitch, 0.0f, 0.0f}));
  object.AddComponent<engine::Camera>();
  auto& bend = scene.CreateObject("WorldBend").AddComponent<engine::WorldBend>();
  bend.pivot = kCameraPosition;
  bend.bias = 12.0f;
  bend.bend = {0.0f, kDownBend};
}

// An obstacle is drawn as exactly the volume that stops her, so what the player sees is what
// she must clear: a low hurdle to jump, a high bar on posts to slide under.
void DressObstacle(engine::GameObject& object, glm::vec4 colour) {
  const auto* volume = object.GetComponent<engine::BoxCollider>();
  if (volume == nullptr) {
    Add(object, Shape::kBox, colour, {0, 0.5f, 0}, {0.4f, 1.0f, 3.0f});
    return;
  }
  Add(object, Shape::kBox, colour, volume->center, volume->size);
  const float bottom = volume->center.y - volume->size.y / 2.0f;
  if (bottom <= 0.05f) return;
  constexpr float kPost = 0.2f;
  // Posts under a high bar stand at its two ends, across the path (the chunk's own z).
  for (float side : {-1.0f, 1.0f}) {
    const float z = volume->center.z + side * (volume->size.z / 2.0f - kPost / 2.0f);
    Add(object, Shape::kBox, kWhite, {volume->center.x, bottom / 2.0f, z}, {kPost, bottom, kPost});
  }
}

// Pickups, obstacles and rides are dressed by their tag.
void DressFigure(engine::GameObject& object) {
  const std::string& tag = object.tag();
  if (tag == "coin") {
    // Coins sit on the chunks, whose own x runs down the path: the disc faces along it.
    Add(object, Shape::kCylinder, kGold, {0, 0, 0}, {0.7f, 0.12f, 0.7f}).rotation = {0, 0, 90};
  } else if (tag == "BigDiamond") {
    Add(object, Shape::kCone, {0.9f, 0.1f, 0.15f, 1}, {0, 0.25f, 0}, {0.7f, 0.5f, 0.7f});
    Add(object, Shape::kCone, {0.9f, 0.1f, 0.15f, 1}, {0, -0.25f, 0}, {0.7f, 0.5f, 0.7f})
        .rotation = {180, 0, 0};
  } else if (tag == "Magnet" || tag == "Booster" || tag == "Shield" || tag == "Sunglasses") {
    const glm::vec4 colour = tag == "Magnet"    ? glm::vec4(0.9f, 0.15f, 0.15f, 1)
                             : tag == "Booster" ? glm::vec4(0.2f, 0.6f, 1.0f, 1)
                             : tag == "Shield"  ? glm::vec4(0.3f, 0.9f, 0.5f, 1)
                                                : glm::vec4(0.15f, 0.15f, 0.2f, 1);
    Add(object, Shape::kSphere, colour, {0, 0, 0}, glm::vec3(0.8f));
    Add(object, Shape::kBox, kWhite, {0, 0, 0}, {0.3f, 0.3f, 0.9f});
  } else if (tag == "hurdle" || tag == "Devil") {
    DressObstacle(object, tag == "hurdle" ? glm::vec4(0.8f, 0.25f, 0.2f, 1)
                                          : glm::vec4(0.55f, 0.1f, 0.6f, 1));
  } else if (tag == "Unicorn") {
    DressUnicorn(object);
  } else if (tag == "boat_pickUp") {
    Add(object, Shape::kBox, {0.6f, 0.38f, 0.2f, 1}, {0, 0.3f, 0}, {1.4f, 0.5f, 2.6f});
    Add(object, Shape::kCylinder, kWhite, {0, 1.2f, 0}, {0.08f, 1.6f, 0.08f});
  }
}

// Pickups, obstacles and rides come from templates made by other parts of the game; they get
// their figure when they first appear.
class FigureDresser : public engine::Behaviour {
 protected:
  void OnFrame() override {
    const auto& objects = gameObject().scene().objects();
    if (objects.size() == seen_) return;
    seen_ = objects.size();
    for (const auto& object : objects) {
      if (!object->isDestroyed() && object->GetComponent<engine::MeshRenderer>() == nullptr)
        DressFigure(*object);
    }
  }

 private:
  std::size_t seen_ = 0;
};

void DressByName(engine::Scene& scene, const char* name, void (*dress)(engine::GameObject&)) {
  for (const auto& object : scene.objects()) {
    if (object->name() == name) dress(*object);
  }
}

}  // namespace

void AddGameVisuals(engine::Scene& scene) {
  AddCamera(scene);
  DressByName(scene, "Body", DressPrincess);
  DressByName(scene, "Bear", DressBear);
  DressByName(scene, "Unicorn", DressUnicorn);
  DressByName(scene, "Shield", [](engine::GameObject& o) {
    Add(o, Shape::kSphere, {0.4f, 0.8f, 1.0f, 0.35f}, {0, 1.0f, 0}, {1.6f, 2.2f, 1.6f});
  });
  if (auto* path = scene.FindObjectOfType<PathManager>(true)) WrapChunkTemplates(*path);
  scene.CreateObject("FigureDresser").AddComponent<FigureDresser>();
}

void DressGameScene(engine::Scene& scene) {
  AddGameVisuals(scene);
  AddInterfaceLayout(scene);
}

}  // namespace game
