/*
 * Reads the extra world layout from JSON, checks it against the chunks' item layout, and builds it
 * into the scene: water, herds, thrown objects, droppers, side walls and the day light, with the
 * bear built separately. AddWorldContent logs what the checks find, then wraps the build function
 * of each matching chunk template, so the additions are made whenever that chunk is built. The
 * checks only report; limits in the building code do the cutting. Templates and chunk layouts are
 * paired by index, world layouts by name. AddWorldContent must run before the chunks that need the
 * additions are built.
 */
#include "scenes/world_content.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/app/application.h"
#include "platform/app/files.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "run/game_manager.h"
#include "world/animal_movement.h"
#include "world/death_trigger.h"
#include "world/enemy.h"
#include "world/gem_rotate_script.h"
#include "world/light_cycle.h"
#include "world/object_droping.h"
#include "world/object_handler.h"
#include "world/object_scripts.h"
#include "world/path_manager.h"
#include "world/path_turn.h"
#include "world/scenery_behaviours.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Json;

constexpr const char* kFileName = "world.json";
constexpr float kPathHalfWidth = 4.0f;  // the ground of a chunk is 8 wide
constexpr float kWaterMargin = 2.0f;    // between the water and the boat or its "Back"
constexpr float kHerdSpread = 1.5f;     // animals stand this far either side of their group
constexpr float kWaterTop = 0.4f;
constexpr float kBoundaryX = 7.0f;  // thrown objects are hidden this far to either side
constexpr float kThrowSpeed = 4.0f;
// Both the fall clip's first key and the height AddDropper gives the drop, so the fall starts
// without a jump.
constexpr float kDropHeight = 6.0f;
// Half of the 0.7 vertical scale that DressDrop gives the rock, whose centre is what the clip
// moves.
constexpr float kDropRest = 0.35f;
constexpr float kDropFall = 0.5f;  // seconds
// This limit and the next are shared by CheckCounts, which reports an excess, and the building
// code, which cuts it; using the same constants keeps the message true.
constexpr int kMaxHerdAnimals = 16;
constexpr std::size_t kMaxPerChunk = 16;

WaterSection ParseWater(const Json& j) { return {j.value("from", 0.0f), j.value("to", 0.0f)}; }

// A missing key keeps the struct's own default, so an empty object gives 4 animals at x 36, z 9. A
// value of the wrong type throws, and ParseWorldContent catches it.
HerdLayout ParseHerd(const Json& j) {
  HerdLayout h;
  h.x = j.value("x", h.x);
  h.z = j.value("z", h.z);
  h.count = j.value("count", h.count);
  h.finalZ = j.value("finalZ", h.finalZ);
  h.lapTime = j.value("lapTime", h.lapTime);
  h.delay = j.value("delay", h.delay);
  h.sound = j.value("sound", h.sound);
  return h;
}

// Missing "objects" gives an empty list, which CheckSpawner reports as fewer than two.
SpawnerLayout ParseSpawner(const Json& j) {
  SpawnerLayout s;
  s.objects = j.value("objects", std::vector<std::string>{});
  s.spwningTime = j.value("spwningTime", s.spwningTime);
  s.minRange = j.value("minRange", s.minRange);
  s.maxRange = j.value("maxRange", s.maxRange);
  return s;
}

DropperLayout ParseDropper(const Json& j) {
  DropperLayout d;
  d.x = j.value("x", d.x);
  d.z = j.value("z", d.z);
  return d;
}

// An absent key gives an empty list. T is deduced from the parser passed in, so the element type
// need not be named at the call.
template <class T>
std::vector<T> ParseList(const Json& chunk, const char* key, T (*parse)(const Json&)) {
  std::vector<T> list;
  const Json items = chunk.value(key, Json::array());
  for (const Json& j : items) list.push_back(parse(j));
  return list;
}

WorldChunkLayout ParseWorldChunk(const Json& j) {
  WorldChunkLayout chunk;
  chunk.water = ParseList(j, "water", ParseWater);
  chunk.herds = ParseList(j, "herds", ParseHerd);
  // In the JSON a spawner is a single object, not a list, so a chunk gets none or one here.
  if (j.contains("spawner")) chunk.spawners.push_back(ParseSpawner(j.at("spawner")));
  chunk.droppers = ParseList(j, "droppers", ParseDropper);
  return chunk;
}

DayLightLayout ParseLight(const Json& j) {
  DayLightLayout l;
  l.minIntensity = j.value("minIntensity", l.minIntensity);
  l.maxIntensity = j.value("maxIntensity", l.maxIntensity);
  l.offset = j.value("offset", l.offset);
  l.recallingTime = j.value("recallingTime", l.recallingTime);
  return l;
}

}  // namespace

// A value of the wrong type ends the parsing but not the game: whatever was stored before it
// stays, and the chunk that failed is not added. The light is read first, so an error there leaves
// the default light and no chunks.
WorldContent ParseWorldContent(const Json& document) {
  WorldContent world;
  try {
    world.light = ParseLight(document.value("light", Json::object()));
    // Held in a named variable because items() only refers to the object it walks; calling it on a
    // temporary would leave the loop reading a destroyed value.
    const Json chunks = document.value("chunks", Json::object());
    for (const auto& [name, chunk] : chunks.items()) world.chunks[name] = ParseWorldChunk(chunk);
  } catch (const Json::exception& e) {
    engine::Log::Error(fmt::format("world content: {} in {}", e.what(), kFileName));
  }
  return world;
}

WorldContent LoadWorldContent() {
  const auto path = engine::FindAsset(kFileName);
  std::string text;
  std::string error;
  if (engine::ReadRegularFile(path, engine::kMaxAssetBytes, text, error) !=
      engine::FileRead::kRead) {
    engine::Log::Error(fmt::format("world content: {}",
                                   error.empty() ? "'" + path.string() + "' is missing" : error));
    // An empty world still carries the default light, so AddWorldContent goes on to make the walls
    // and the day light.
    return {};
  }
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so takes the same error path as a file holding, say, an array.
  const Json document = Json::parse(text, nullptr, false);
  if (!document.is_object()) {
    engine::Log::Error(fmt::format("world content: '{}' is not a JSON object", path.string()));
    return {};
  }
  return ParseWorldContent(document);
}

// ---- Fairness ----------------------------------------------------------------------------

namespace {

// The pointer leads into the caller's list and holds only while that list is alive and unchanged.
const ChunkLayout* FindChunk(const ChunkContent& chunks, const std::string& name) {
  for (const ChunkLayout& c : chunks.chunks)
    if (c.name == name) return &c;
  return nullptr;
}

// The first box with the tag wins, so CheckWater measures against one boat and one "Back" even if
// the chunk has more.
const ItemBox* FindBox(const ChunkLayout& chunk, const char* tag) {
  for (const ItemBox& b : chunk.volumes)
    if (b.tag == tag) return &b;
  return nullptr;
}

// She meets larger x first: the boat, then the water, then the "Back".
void CheckWater(const std::string& name, const ChunkLayout& chunk, const WorldChunkLayout& world,
                std::vector<std::string>& problems) {
  if (world.water.empty()) return;
  const ItemBox* boat = FindBox(chunk, "boat_pickUp");
  const ItemBox* back = FindBox(chunk, "Back");
  for (const WaterSection& w : world.water) {
    const std::string where = fmt::format("{}: water from x {} to {}", name, w.from, w.to);
    if (boat == nullptr || back == nullptr) {
      problems.push_back(where + ": no boat ride carries her over it");
      continue;
    }
    // Half the depth gives the box's near edge, and the margin is added to that. With a boat at x
    // 60, depth 2, water may reach x 57 (60 - 1 - 2); with a "Back" at x 10, depth 2, it may start
    // at x 13 (10 + 1 + 2).
    if (w.to > boat->x - boat->depth / 2 - kWaterMargin ||
        w.from < back->x + back->depth / 2 + kWaterMargin)
      problems.push_back(where + ": not between the boat and its \"Back\"");
  }
}

// A chunk holds a few of each; what the scene builds is cut at these counts, so a layout that
// asks for millions of animals is a problem to read, not memory to run out of.
void CheckCounts(const std::string& name, const WorldChunkLayout& world,
                 std::vector<std::string>& problems) {
  const auto check = [&](std::size_t count, std::size_t most, const char* what) {
    // Exactly the limit passes: 16 herds are fine, 17 are reported.
    if (count > most)
      problems.push_back(fmt::format("{}: {} {}; at most {} are built", name, count, what, most));
  };
  check(world.herds.size(), kMaxPerChunk, "herds");
  check(world.droppers.size(), kMaxPerChunk, "droppers");
  check(world.water.size(), kMaxPerChunk, "water sections");
  for (const HerdLayout& h : world.herds) {
    if (h.count < 0 || h.count > kMaxHerdAnimals)
      problems.push_back(fmt::format("{}: a herd of {} animals; 0 to {} are built", name, h.count,
                                     kMaxHerdAnimals));
  }
}

// A herd reaches 1.5 to either side of its z, so it needs |z| of at least 6 (6 - 1.5 = 4.5); a
// dropper has no spread and needs 4.5. The extra 0.5 keeps both clear of the path's edge at 4. The
// sign of z does not matter.
void CheckSides(const std::string& name, const WorldChunkLayout& world,
                std::vector<std::string>& problems) {
  for (const HerdLayout& h : world.herds)
    if (std::abs(h.z) - kHerdSpread < kPathHalfWidth + 0.5f)
      problems.push_back(fmt::format("{}: a herd at z {} is on the path", name, h.z));
  for (const DropperLayout& d : world.droppers)
    if (std::abs(d.z) < kPathHalfWidth + 0.5f)
      problems.push_back(fmt::format("{}: a dropper at z {} drops on the path", name, d.z));
}

void CheckSpawner(const std::string& name, const SpawnerLayout& s,
                  std::vector<std::string>& problems) {
  // ThrownTemplate makes a lava ball of every tag but "coin", so a new kind of thrown object needs
  // a change there as well as here.
  static const std::set<std::string> kThrown = {"Fire", "LFire", "RFire", "coin"};
  if (s.objects.size() < 2)
    problems.push_back(name + ": a spawner needs two objects or more to draw from");
  for (const std::string& tag : s.objects)
    if (!kThrown.count(tag)) problems.push_back(name + ": a spawner cannot throw '" + tag + "'");
  if (s.minRange > s.maxRange) problems.push_back(name + ": the spawner's range is reversed");
}

}  // namespace

std::vector<std::string> WorldFairnessProblems(const WorldContent& world,
                                               const ChunkContent& chunks) {
  std::vector<std::string> problems;
  // Counted across the whole world, since two chunks with one spawner each already break the
  // limit.
  int spawners = 0;
  for (const auto& [name, layout] : world.chunks) {
    const ChunkLayout* chunk = FindChunk(chunks, name);
    if (chunk == nullptr) {
      problems.push_back(name + ": no chunk of that name in chunks.json");
      // Without the chunk there is nothing to measure water against, so its other checks are
      // skipped and its spawners are not counted.
      continue;
    }
    CheckCounts(name, layout, problems);
    CheckWater(name, *chunk, layout, problems);
    CheckSides(name, layout, problems);
    for (const SpawnerLayout& s : layout.spawners) CheckSpawner(name, s, problems);
    spawners += static_cast<int>(layout.spawners.size());
  }
  if (spawners > 1) problems.push_back("more than one spawner: the spawner is one per scene");
  return problems;
}

// ---- Scene objects -----------------------------------------------------------------------

namespace {

engine::BoxCollider& Volume(GameObject& object, glm::vec3 size, glm::vec3 centre) {
  auto& volume = object.AddComponent<engine::BoxCollider>();
  volume.isTrigger = true;
  volume.size = size;
  volume.center = centre;
  return volume;
}

engine::ClipRef Clip(const char* name, float length, bool loop,
                     std::vector<engine::AnimationTrack> tracks = {}) {
  return std::make_shared<engine::AnimationClip>(
      engine::AnimationClip{name, length, loop, std::move(tracks)});
}

// Water across the whole path, level with her feet: she touches it unless she rides.
void AddWater(GameObject& chunk, const WaterSection& w) {
  GameObject& water = chunk.scene().CreateObject("Water", &chunk);
  water.SetTag("Water");
  // The object sits at the middle of the section because its box spreads both ways: water from 10
  // to 30 is centred at 20 and is 20 long.
  water.transform().SetLocalPosition({(w.from + w.to) / 2, 0.0f, 0.0f});
  // The box is centred at height 0, so twice kWaterTop puts its top at 0.4. DressWater reads this
  // size to lay the visible surface, so the picture and the volume stay the same length and width.
  Volume(water, {w.to - w.from, kWaterTop * 2, kPathHalfWidth * 2}, glm::vec3(0.0f));
  water.AddComponent<DeathTrigger>();
}

// The run clip bobs the figure; the hit clip makes it rear.
void AddAnimal(GameObject& group, const HerdLayout& h, int i) {
  GameObject& animal = group.scene().CreateObject("Deer", &group);
  // Spreads the animals evenly across the group: four stand at -1.5, -0.5, 0.5 and 1.5. A lone
  // animal stands in the middle, which also avoids dividing by zero.
  const float across = h.count > 1 ? -kHerdSpread + 2 * kHerdSpread * i / (h.count - 1) : 0.0f;
  // Each animal starts 9 further along the run than the one before, so four start at 0, 9, 18 and
  // 27 past the lap start.
  animal.transform().SetLocalPosition({across, 0.0f, AnimalMovement::kLapStart + 9.0f * i});
  // The clips move this child by name, so the animal's own position and volume do not bob with it.
  // DressWorldFigure also relies on the names "Figure" and "Deer" to draw the deer here.
  group.scene().CreateObject("Figure", &animal);
  using engine::AnimatedProperty;
  // DeerPose looks for this player on the figure's parent, and for the clip name "getHit". Its own
  // length of 0.6 must match that clip's, or the turning and the lift fall out of step.
  auto& clips = animal.AddComponent<engine::ClipPlayer>();
  clips.clips = {
      Clip("run", 0.4f, true,
           {{"Figure", AnimatedProperty::kLocalPositionY, {{{0, 0}, {0.2f, 0.25f}, {0.4f, 0}}}}}),
      Clip("getHit", 0.6f, false,
           {{"Figure", AnimatedProperty::kLocalPositionY, {{{0, 0}, {0.3f, 0.6f}, {0.6f, 0}}}}})};
  Volume(animal, glm::vec3(1.0f), {0.0f, 0.5f, 0.0f});
  auto& movement = animal.AddComponent<AnimalMovement>();
  movement.finalPos = {0.0f, 0.0f, h.finalZ};
  movement.time = h.lapTime;
  movement.delay = h.delay;
  movement.callSound = h.sound && i == 0;
}

// The group is turned so that its animals' local z runs down the path, the way she runs.
void AddHerd(GameObject& chunk, const HerdLayout& h) {
  GameObject& group = chunk.scene().CreateObject("Herd", &chunk);
  group.transform().SetLocalPosition({h.x, 0.0f, h.z});
  // The turn also lays the animals' local x across the path, so a herd at z 9 covers z 7.5 to
  // 10.5, the spread CheckSides allows for.
  group.transform().SetLocalRotation(engine::Euler({0.0f, -90.0f, 0.0f}));
  auto& sound = group.AddComponent<engine::AudioSource>();
  sound.traceName = "herdSound";
  sound.clip = engine::MakeClip("herd", 1.92f);
  sound.loop = true;
  // CheckCounts only warns, so the limit is enforced here: -3 builds none and 1000000 builds 16.
  const int animals = std::clamp(h.count, 0, kMaxHerdAnimals);
  for (int i = 0; i < animals; ++i) AddAnimal(group, h, i);
}

engine::TemplateRef ThrownTemplate(const std::string& tag) {
  engine::ObjectTemplate item;
  const bool coin = tag == "coin";
  item.name = coin ? "ThrownCoin" : "LavaBall";
  item.tag = tag;
  // The template outlives this call, so the function captures the flag by value and not the tag by
  // reference.
  item.build = [coin](GameObject& object) {
    // The ball's box is raised by half its size so that its underside is at the object's origin;
    // the coin's is centred on the origin. DressLavaBall draws the ball around this same centre.
    Volume(object, glm::vec3(coin ? 0.7f : 1.0f), {0.0f, coin ? 0.0f : 0.5f, 0.0f});
    auto& body = object.AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, so physics does not pull it down; its speed is given to
    // ObjectScripts instead.
    body.isKinematic = true;
    body.useGravity = false;
    object.AddComponent<ObjectScripts>().speed = kThrowSpeed;
    if (coin)
      object.AddComponent<GemRotateScript>();
    else
      object.AddComponent<LavaBallRotation>();
  };
  return engine::MakeTemplate(std::move(item));
}

void AddSpawner(GameObject& chunk, const SpawnerLayout& s) {
  GameObject& object = chunk.scene().CreateObject("ObjectHandler", &chunk);
  auto& spawner = object.AddComponent<ObjectHandler>();
  for (const std::string& tag : s.objects) spawner.objectsToSpwn.push_back(ThrownTemplate(tag));
  spawner.spwningTime = s.spwningTime;
  spawner.minRange = s.minRange;
  spawner.maxRange = s.maxRange;
}

// Two states driven by the bool "Yes": true goes from "Up" to "Fall", which lowers the drop from 6
// to 0.35 in half a second without looping, and false goes back to "Up". "Up" has no clip, so it
// sets no height of its own.
std::shared_ptr<const engine::AnimatorController> DropController() {
  using Type = engine::AnimatorParameter::Type;
  auto c = std::make_shared<engine::AnimatorController>();
  c->parameters = {{"Yes", Type::kBool}};
  const engine::AnimationTrack fall{"Drop",
                                    engine::AnimatedProperty::kLocalPositionY,
                                    {{{0.0f, kDropHeight}, {kDropFall, kDropRest}}}};
  c->states = {{"Up", nullptr}, {"Fall", Clip("Fall", kDropFall, false, {fall})}};
  c->defaultState = "Up";
  c->transitions = {{"Up", "Fall", {{"Yes", true}}, false},
                    {"Fall", "Up", {{"Yes", false}}, false}};
  return c;
}

// Her volume crosses the dropper's across the whole path; what drops lands on the verge.
void AddDropper(GameObject& chunk, const DropperLayout& d) {
  GameObject& dropper = chunk.scene().CreateObject("Dropper", &chunk);
  // The dropper stays on the path's centre line so that its volume spans the lane; only the child
  // below is moved out to the verge.
  dropper.transform().SetLocalPosition({d.x, 0.0f, 0.0f});
  Volume(dropper, {1.0f, 3.0f, kPathHalfWidth * 2}, {0.0f, 1.5f, 0.0f});
  dropper.AddComponent<engine::Animator>().controller = DropController();
  dropper.AddComponent<Object_Droping>();
  // The fall clip's track finds this child by the name "Drop", and DressDropper reads its z to
  // choose the tree's side. Renaming it breaks both.
  GameObject& drop = chunk.scene().CreateObject("Drop", &dropper);
  drop.transform().SetLocalPosition({0.0f, kDropHeight, d.z});
}

// The first kMaxPerChunk of each list.
template <class T, class Add>
void AddFirst(GameObject& chunk, const std::vector<T>& items, Add add) {
  for (std::size_t i = 0; i < std::min(items.size(), kMaxPerChunk); ++i) add(chunk, items[i]);
}

void BuildWorldChunk(GameObject& chunk, const WorldChunkLayout& layout) {
  AddFirst(chunk, layout.water, AddWater);
  AddFirst(chunk, layout.herds, AddHerd);
  // Spawners need no cut, as parsing gives a chunk one at most.
  for (const SpawnerLayout& s : layout.spawners) AddSpawner(chunk, s);
  AddFirst(chunk, layout.droppers, AddDropper);
}

// Long walls either side of the path, where thrown objects end.
void AddBoundaries(engine::Scene& scene) {
  for (float side : {-1.0f, 1.0f}) {
    GameObject& wall = scene.CreateObject("Boundary");
    wall.SetTag("Boundary");
    // World coordinates, where the path runs along z, unlike a chunk's own frame. At 600 long and
    // centred on 150, each wall covers z -150 to 450, well past the default throw range of 60 to
    // 140.
    wall.transform().SetPosition({side * kBoundaryX, 0.0f, 150.0f});
    Volume(wall, {1.0f, 6.0f, 600.0f}, glm::vec3(0.0f));
  }
}

void AddDayLight(engine::Scene& scene, const DayLightLayout& l) {
  GameObject& object = scene.CreateObject("DayLight");
  // Starts at full brightness. DayLightTint multiplies the camera's light colour by this
  // intensity, which is how the pulse reaches the picture.
  object.AddComponent<engine::Light>().intensity = l.maxIntensity;
  auto& cycle = object.AddComponent<LightCycle>();
  cycle.minIntensity = l.minIntensity;
  cycle.maxIntensity = l.maxIntensity;
  cycle.offset = l.offset;
  cycle.recallingTime = l.recallingTime;
}

}  // namespace

// Call it once for each path: a second call would wrap the templates again and build every
// addition twice.
void AddWorldContent(engine::Scene& scene, PathManager& path, const ChunkContent& chunks,
                     const WorldContent& world) {
  for (const std::string& problem : WorldFairnessProblems(world, chunks))
    engine::Log::Warning("world content: " + problem);
  // Entry i of both lists must be the same chunk, as only the index links them; the shorter list
  // sets the end.
  const std::size_t count = std::min(path.chunks.size(), chunks.chunks.size());
  for (std::size_t i = 0; i < count; ++i) {
    auto it = world.chunks.find(chunks.chunks[i].name);
    if (it == world.chunks.end()) continue;
    // Works on a copy and puts a new template in its place, so anything else that holds the old
    // one is unaffected.
    engine::ObjectTemplate chunk = *path.chunks[i];
    const auto build = chunk.build;
    // Keeps its own copies of the earlier build function and the layout, because it runs whenever
    // a chunk is made, perhaps after the world passed in is gone. The earlier build goes first, so
    // the additions join a finished chunk.
    chunk.build = [build, layout = it->second](GameObject& object) {
      if (build) build(object);
      BuildWorldChunk(object, layout);
    };
    path.chunks[i] = engine::MakeTemplate(std::move(chunk));
  }
  AddBoundaries(scene);
  AddDayLight(scene, world.light);
}

// Handed back inactive, so the caller has to activate it. The roar's clip and its sound are both
// 1.2 seconds long and must be changed together to stay matched.
GameObject& BuildBear(engine::Scene& scene) {
  GameObject& bear = scene.CreateObject("Bear");
  bear.SetActive(false);
  bear.SetTag("Enemy");
  auto& clips = bear.AddComponent<engine::ClipPlayer>();
  clips.clips = {Clip("4LegsGetHit", 0.5f, true), Clip("BearRoar", 1.2f, false)};
  auto& roar = bear.AddComponent<engine::AudioSource>();
  roar.traceName = "roarSource";
  roar.clip = engine::MakeClip("BearRoar", 1.2f);
  bear.AddComponent<Enemy>();
  return bear;
}

// Values that are not available are left out rather than written as zero: with no manager neither
// key appears, and with no turn only "bend" is absent.
void WriteWorldSnapshot(Json& snapshot) {
  const _GameManager* gm = _GameManager::Instance;
  if (gm == nullptr) return;
  snapshot["deersRun"] = gm->deersRun;
  if (gm->turn != nullptr) snapshot["bend"] = engine::TraceNumber(gm->turn->bend());
}

}  // namespace game
