#include "scenes/game_visuals.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sdk/world_bend.h"
#include "scenes/interface_layout.h"
#include "scenes/world_visuals.h"
#include "world/path_manager.h"

namespace game {

namespace {

using engine::Shape;

// High and looking well down: the bear chases 4 units behind her, between her and the camera,
// and she must show over it with the path ahead filling the view.
constexpr glm::vec3 kCameraPosition{0.0f, 10.0f, -25.0f};
constexpr float kCameraPitch = 27.0f;
constexpr float kDownBend = -0.6f;  // the far path sinks a little, as over a hill

const glm::vec4 kPink{0.96f, 0.45f, 0.68f, 1.0f};
const glm::vec4 kSkin{0.98f, 0.82f, 0.70f, 1.0f};
const glm::vec4 kGold{1.0f, 0.80f, 0.15f, 1.0f};
const glm::vec4 kBrown{0.45f, 0.28f, 0.14f, 1.0f};
const glm::vec4 kWhite{0.97f, 0.97f, 1.0f, 1.0f};
const glm::vec4 kWood{0.62f, 0.42f, 0.24f, 1.0f};  // lighter than kBrown: the grain darkens it
const glm::vec4 kPathColour{0.96f, 0.84f, 0.62f, 1.0f};
const glm::vec4 kGrassColour{0.46f, 0.82f, 0.34f, 1.0f};
constexpr float kGroundRepeat = 0.25f;  // ground textures repeat every 4 units
constexpr float kMeadowTop = -1.2f;     // below the chunks' ground boxes, which end at -1.05

engine::MeshRenderer& Add(engine::GameObject& object, Shape shape, glm::vec4 colour,
                          glm::vec3 offset, glm::vec3 size) {
  auto& mesh = object.AddComponent<engine::MeshRenderer>();
  mesh.shape = shape;
  mesh.colour = colour;
  mesh.offset = offset;
  mesh.size = size;
  return mesh;
}

// Which colour of a look a piece of her figure wears.
enum class Tint { kDress, kBodice, kSkin, kHair, kCrown };

struct FigurePiece {
  Shape shape;
  Tint tint;
  glm::vec3 offset;
  glm::vec3 size;
  glm::vec3 rotation{0.0f};
};

// She faces +z, down the path; the pieces ride on Body, which jumps and falls. A look
// recolours them by their tint, so the order here is the order of her renderers.
constexpr FigurePiece kPrincessPieces[] = {
    {Shape::kCone, Tint::kDress, {0, 0.55f, 0}, {0.95f, 1.1f, 0.95f}},
    {Shape::kCylinder, Tint::kBodice, {0, 1.22f, 0}, {0.42f, 0.45f, 0.34f}},
    {Shape::kSphere, Tint::kSkin, {0, 1.62f, 0}, {0.44f, 0.46f, 0.44f}},
    {Shape::kSphere, Tint::kHair, {0, 1.70f, -0.06f}, {0.5f, 0.36f, 0.5f}},
    {Shape::kCylinder, Tint::kHair, {0, 1.38f, -0.2f}, {0.36f, 0.6f, 0.12f}},
    {Shape::kCone, Tint::kCrown, {0, 1.95f, 0}, {0.22f, 0.18f, 0.22f}},
    {Shape::kCylinder, Tint::kSkin, {-0.3f, 1.15f, 0.05f}, {0.1f, 0.5f, 0.1f}, {0, 0, -20.0f}},
    {Shape::kCylinder, Tint::kSkin, {0.3f, 1.15f, 0.05f}, {0.1f, 0.5f, 0.1f}, {0, 0, 20.0f}},
};

// Her looks, the first her own: rose with golden hair, then sky, mint, violet and sunset.
const PrincessLook kPrincessLooks[] = {
    {"rose", kPink, {1.0f, 0.62f, 0.80f, 1}, kGold, kGold},
    {"sky",
     {0.35f, 0.60f, 0.95f, 1},
     {0.72f, 0.86f, 1.0f, 1},
     {0.38f, 0.22f, 0.10f, 1},
     {0.86f, 0.88f, 0.95f, 1}},
    {"mint", {0.30f, 0.78f, 0.58f, 1}, {0.78f, 0.95f, 0.86f, 1}, {0.80f, 0.36f, 0.14f, 1}, kGold},
    {"violet",
     {0.58f, 0.34f, 0.86f, 1},
     {0.86f, 0.72f, 1.0f, 1},
     {0.14f, 0.11f, 0.10f, 1},
     {0.86f, 0.88f, 0.95f, 1}},
    {"sunset",
     {1.0f, 0.52f, 0.20f, 1},
     {1.0f, 0.84f, 0.42f, 1},
     {0.95f, 0.90f, 0.74f, 1},
     {0.90f, 0.20f, 0.30f, 1}},
};

glm::vec4 ColourOf(Tint tint, const PrincessLook& look) {
  switch (tint) {
    case Tint::kDress: return look.dress;
    case Tint::kBodice: return look.bodice;
    case Tint::kSkin: return kSkin;
    case Tint::kHair: return look.hair;
    case Tint::kCrown: return look.crown;
  }
  return kSkin;
}

void DressPrincess(engine::GameObject& body) {
  for (const FigurePiece& piece : kPrincessPieces) {
    auto& mesh =
        Add(body, piece.shape, ColourOf(piece.tint, kPrincessLooks[0]), piece.offset, piece.size);
    mesh.rotation = piece.rotation;
    if (piece.tint == Tint::kDress || piece.tint == Tint::kBodice) {
      mesh.texture = "fabric";
      mesh.textureScale = 1.5f;
    }
  }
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

// Chunk axes: +x along the path (0 to the chunk size), z across it, y up.
void DressChunk(engine::GameObject& chunk, int index) {
  const float length = PathManager::chunkSize;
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
  if (DressWorldFigure(object)) return;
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
    // The boat waits on a pool, just above the path so the two never fight.
    Textured(Add(object, Shape::kPlane, {0.45f, 0.70f, 0.95f, 1}, {0, 0.03f, 0}, {3.0f, 1, 3.4f}),
             "water", 0.5f);
    Textured(Add(object, Shape::kBox, {0.72f, 0.48f, 0.28f, 1}, {0, 0.3f, 0}, {1.4f, 0.5f, 2.6f}),
             "wood", 2.0f);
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

// The booster's fire: flames streaming up and back from behind her, yellow inside orange,
// see-through and shining. A cone's tip is its +y; turning it about -x leans it back (-z).
void DressBoosterFire(engine::GameObject& fire) {
  const glm::vec4 orange{1.0f, 0.5f, 0.1f, 0.75f};
  const glm::vec4 yellow{1.0f, 0.92f, 0.35f, 0.85f};
  for (float side : {-1.0f, 0.0f, 1.0f}) {
    const float length = side == 0.0f ? 2.2f : 1.6f;
    const glm::vec3 tilt{-45.0f, 0.0f, side * -12.0f};
    // The base sits at her back; the centre is half a length further along the lean.
    const glm::vec3 along = glm::vec3(engine::Euler(tilt) * glm::vec4(0, 1, 0, 0));
    const glm::vec3 base{side * 0.3f, 0.7f - std::abs(side) * 0.2f, -0.35f};
    for (auto [colour, width, reach] : {std::tuple{orange, 0.7f, 1.0f}, {yellow, 0.36f, 0.6f}}) {
      auto& flame = Add(fire, Shape::kCone, colour, base + along * (length * reach / 2),
                        {width, length * reach, width});
      flame.rotation = tilt;
      flame.unlit = true;
    }
  }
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
}

// The matches are found first: a figure may add objects of its own (the boat's rider).
void DressByName(engine::Scene& scene, const char* name, void (*dress)(engine::GameObject&)) {
  std::vector<engine::GameObject*> found;
  for (const auto& object : scene.objects()) {
    if (object->name() == name) found.push_back(object.get());
  }
  for (engine::GameObject* object : found) dress(*object);
}

}  // namespace

std::span<const PrincessLook> PrincessLooks() { return kPrincessLooks; }

void DressPrincessVariant(engine::GameObject& body, int variant) {
  const std::span<const PrincessLook> looks = PrincessLooks();
  if (variant < 0 || variant >= static_cast<int>(looks.size())) {
    engine::Log::Warning(
        fmt::format("princess look {} does not exist; she keeps her look", variant));
    return;
  }
  const auto meshes = body.GetComponents<engine::MeshRenderer>();
  if (meshes.size() != std::size(kPrincessPieces)) {
    engine::Log::Warning(
        fmt::format("'{}' is not dressed as the princess; no look to change", body.name()));
    return;
  }
  const PrincessLook& look = looks[static_cast<std::size_t>(variant)];
  for (std::size_t i = 0; i < meshes.size(); ++i)
    meshes[i]->colour = ColourOf(kPrincessPieces[i].tint, look);
}

void AddGameVisuals(engine::Scene& scene) {
  AddCamera(scene);
  AddScenery(scene);
  DressByName(scene, "Body", DressPrincess);
  DressByName(scene, "Boat", DressBoat);
  DressByName(scene, "BoosterFire", DressBoosterFire);
  DressByName(scene, "Bear", DressBear);
  DressByName(scene, "Unicorn", DressUnicorn);
  DressByName(scene, "Shield", [](engine::GameObject& o) {
    Add(o, Shape::kSphere, {0.4f, 0.8f, 1.0f, 0.35f}, {0, 1.0f, 0}, {1.6f, 2.2f, 1.6f});
  });
  if (auto* path = scene.FindObjectOfType<PathManager>(true)) WrapChunkTemplates(*path);
  scene.CreateObject("FigureDresser").AddComponent<FigureDresser>();
  AddWorldVisuals(scene);
}

void DressGameScene(engine::Scene& scene) {
  AddGameVisuals(scene);
  AddInterfaceLayout(scene);
}

}  // namespace game
