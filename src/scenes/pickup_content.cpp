/*
 * Reads the chunk layouts from JSON, checks that they can be played, and adds their spawn points,
 * item templates, obstacles and volumes to the path's chunk templates. LoadChunkContent parses and
 * checks the file, then AddChunkContent wraps each matching chunk's build step, so the content
 * appears whenever a chunk is built from its template. Fairness problems are only logged: the
 * layouts are used all the same. The rest puts the pickups component on the runner, ties it to the
 * models, the HUD and the game-over screen, and builds the hidden store screen. BuildPickups reads
 * pointers out of the game manager, so those must be set before it runs.
 */
#include "scenes/pickup_content.h"

#include <fmt/format.h>

#include <algorithm>

#include "pickups/player_pick_ups.h"
#include "platform/anim/animation_clip.h"
#include "platform/app/application.h"
#include "platform/app/files.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/sdk/localization.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "run/game_manager.h"
#include "runner/player_movement.h"
#include "scenes/layout_kit.h"
#include "scenes/ui_layers.h"
#include "store/store_back_click.h"
#include "store/store_manager.h"
#include "store/store_managers.h"
#include "world/path_chunk.h"
#include "world/path_manager.h"
#include "world/scenery_behaviours.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Json;

constexpr const char* kFileName = "chunks.json";

// The runner's lane and moves (docs/content.md): her centre steers over [-0.75, 1.34], her
// volume is 0.8 wide; a jump clears 0.8, a slide passes under 1.2.
constexpr float kLaneMin = PlayerMovement::kMinX;
constexpr float kLaneMax = PlayerMovement::kMaxX;
constexpr float kHalfWidth = 0.4f;
constexpr float kMargin = 0.1f;
constexpr float kJumpClear = 0.7f;   // 0.8 less the margin
constexpr float kSlideClear = 1.3f;  // 1.2 and the margin
constexpr float kMaxJumpDepth = 1.0f;
constexpr float kMaxSlideDepth = 2.0f;
constexpr float kObstacleGap = 34.0f;  // 1 s at the top unboosted path speed, 33.5 units/s
// Half the gap at either end keeps the rule across a join: the last obstacle of one chunk and the
// first of the next are at least 17 + 17 = 34 apart.
constexpr float kChunkEdge = kObstacleGap / 2.0f;

// Anything but an array of three gives the origin. An element of the wrong type, such as a text,
// throws instead, and ParseChunkContent catches it.
glm::vec3 Vec(const Json& value) {
  if (!value.is_array() || value.size() != 3) return glm::vec3(0.0f);
  return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

// x and z are the box's centre on the chunk, depth runs along x and width along z. A missing key
// takes its default, so an empty object gives a box of 1 by 1 by 1 standing on the ground; a key
// of the wrong type throws.
ItemBox ParseBox(const Json& j) {
  ItemBox box;
  box.tag = j.value("tag", "");
  box.x = j.value("x", 0.0f);
  box.z = j.value("z", 0.0f);
  box.width = j.value("width", 1.0f);
  box.depth = j.value("depth", 1.0f);
  box.bottom = j.value("bottom", 0.0f);
  box.top = j.value("top", 1.0f);
  return box;
}

std::vector<ItemBox> ParseBoxes(const Json& list) {
  std::vector<ItemBox> boxes;
  if (list.is_array())
    for (const Json& j : list) boxes.push_back(ParseBox(j));
  return boxes;
}

ChunkLayout ParseChunk(const Json& j) {
  ChunkLayout chunk;
  chunk.name = j.value("name", "");
  chunk.coinSpawner = Vec(j.value("coinSpawner", Json::array()));
  chunk.coins = j.value("coins", std::vector<std::string>{});
  chunk.powerUpSpawner = Vec(j.value("powerUpSpawner", Json::array()));
  chunk.powerUps = j.value("powerUps", std::vector<std::string>{});
  chunk.obstacles = ParseBoxes(j.value("obstacles", Json::array()));
  chunk.volumes = ParseBoxes(j.value("volumes", Json::array()));
  return chunk;
}

}  // namespace

// Takes the sizes, then the coin groups, then the chunks. An exception ends the reading but keeps
// what was already added: if the third chunk is malformed, the first two are returned.
ChunkContent ParseChunkContent(const Json& document) {
  ChunkContent content;
  try {
    content.coinSize = document.value("coinSize", content.coinSize);
    content.powerUpSize = document.value("powerUpSize", content.powerUpSize);
    // Held in a local because items() only refers to the object it walks. A group with an empty
    // list gets no entry, so CheckItems reports a chunk that names it.
    const Json groups = document.value("coinGroups", Json::object());
    for (const auto& [name, coins] : groups.items())
      for (const Json& at : coins) content.coinGroups[name].push_back(Vec(at));
    const Json chunks = document.value("chunks", Json::array());
    for (const Json& chunk : chunks) content.chunks.push_back(ParseChunk(chunk));
  } catch (const Json::exception& e) {
    engine::Log::Error(fmt::format("chunk layouts: {} in {}", e.what(), kFileName));
  }
  return content;
}

// Returns empty content when the file can't be read or isn't a JSON object; AddChunkContent then
// leaves the path's chunks as they were.
ChunkContent LoadChunkContent() {
  const auto path = engine::FindAsset(kFileName);
  std::string text;
  std::string error;
  if (engine::ReadRegularFile(path, engine::kMaxAssetBytes, text, error) !=
      engine::FileRead::kRead) {
    engine::Log::Error(fmt::format("chunk layouts: {}",
                                   error.empty() ? "'" + path.string() + "' is missing" : error));
    return {};
  }
  // With false as the last argument a syntax error gives a discarded value instead of an
  // exception, and the is_object test below catches that as well.
  const Json document = Json::parse(text, nullptr, false);
  if (!document.is_object()) {
    engine::Log::Error(fmt::format("chunk layouts: '{}' is not a JSON object", path.string()));
    return {};
  }
  ChunkContent content = ParseChunkContent(document);
  for (const std::string& problem : FairnessProblems(content))
    engine::Log::Warning("chunk layouts: " + problem);
  return content;
}

// ---- Fairness ----------------------------------------------------------------------------

namespace {

bool Jumpable(const ItemBox& b) { return b.top <= kJumpClear && b.depth <= kMaxJumpDepth; }
bool Slidable(const ItemBox& b) { return b.bottom >= kSlideClear && b.depth <= kMaxSlideDepth; }
// Some place of her lane keeps her volume (with a margin) clear of the box.
bool Steerable(const ItemBox& b) {
  // 0.4 + 0.1 = 0.5 must stay free beside the box. With the lane at [-0.75, 1.34], a box at z 0
  // and 1 wide ends at 0.5, and 0.5 + 0.5 = 1.0 is within 1.34, so she passes on the larger z
  // side.
  const float clear = kHalfWidth + kMargin;
  return b.z - b.width / 2 - clear >= kLaneMin || b.z + b.width / 2 + clear <= kLaneMax;
}
// Wide enough that her volume touches the box even at the lane's two limits. No margin is added
// here, since the box must be met, not avoided.
bool SpansLane(const ItemBox& b) {
  return b.z - b.width / 2 <= kLaneMin - kHalfWidth && b.z + b.width / 2 >= kLaneMax + kHalfWidth;
}

// An obstacle needs just one way past it: jump, slide or steer. The spacing rule looks at x alone,
// so two obstacles side by side at the same x are reported as too close.
void CheckObstacles(const ChunkLayout& chunk, std::vector<std::string>& problems) {
  std::vector<float> xs;
  for (const ItemBox& b : chunk.obstacles) {
    const std::string where = fmt::format("{}: {} at x {}", chunk.name, b.tag, b.x);
    if (b.tag != "hurdle" && b.tag != "Devil") problems.push_back(where + ": not an obstacle tag");
    if (!Jumpable(b) && !Slidable(b) && !Steerable(b))
      problems.push_back(where + ": no jump, slide or steer passes it");
    // The chunk runs from 0 to 72 along x, so obstacles may stand from 17 to 55. Two fit, at 20
    // and 54 for example, exactly 34 apart.
    if (b.x < kChunkEdge || b.x > 72.0f - kChunkEdge)
      problems.push_back(where + ": too near the chunk's ends");
    xs.push_back(b.x);
  }
  // The file may list obstacles in any order; once sorted, comparing neighbours is enough.
  std::sort(xs.begin(), xs.end());
  for (std::size_t i = 1; i < xs.size(); ++i)
    if (xs[i] - xs[i - 1] < kObstacleGap)
      problems.push_back(
          fmt::format("{}: obstacles at x {} and {} too close", chunk.name, xs[i - 1], xs[i]));
}

// The first volume with the tag, or null. The pointer is into the chunk's own list, so it holds
// only while that list is unchanged.
const ItemBox* FindVolume(const ChunkLayout& chunk, const char* tag) {
  for (const ItemBox& b : chunk.volumes)
    if (b.tag == tag) return &b;
  return nullptr;
}

// She meets larger x first: the boat comes before its "Back", with no obstacle between.
void CheckBoatRide(const ChunkLayout& chunk, std::vector<std::string>& problems) {
  const ItemBox* boat = FindVolume(chunk, "boat_pickUp");
  const ItemBox* back = FindVolume(chunk, "Back");
  if (boat == nullptr) return;
  if (back == nullptr || back->x >= boat->x) {
    problems.push_back(chunk.name + ": a boat without a \"Back\" after it");
    return;
  }
  // If either were narrower than the lane she could steer past it, and miss the start or the end
  // of the ride.
  if (!SpansLane(*boat) || !SpansLane(*back))
    problems.push_back(chunk.name + ": the boat or its \"Back\" does not span the lane");
  // With the "Back" at x 20 and the boat at 50, an obstacle at 35 is reported; one at exactly 20
  // or 50 is not.
  for (const ItemBox& b : chunk.obstacles)
    if (b.x > back->x && b.x < boat->x)
      problems.push_back(fmt::format("{}: {} at x {} on the boat ride", chunk.name, b.tag, b.x));
}

void CheckItems(const ChunkContent& content, const ChunkLayout& chunk,
                std::vector<std::string>& problems) {
  // A tag outside this list is only reported: AddChunkContent still makes a template for it. An
  // unknown coin group, by contrast, is left out when the chunk is built.
  static const std::vector<std::string> kPowerUps = {"Magnet",     "Booster",    "Shield",
                                                     "Sunglasses", "BigDiamond", "Unicorn"};
  for (const std::string& name : chunk.coins)
    if (!content.coinGroups.count(name))
      problems.push_back(chunk.name + ": no coin group '" + name + "'");
  for (const std::string& tag : chunk.powerUps)
    if (std::find(kPowerUps.begin(), kPowerUps.end(), tag) == kPowerUps.end())
      problems.push_back(chunk.name + ": '" + tag + "' is not a power-up");
}

}  // namespace

// The first chunk is taken as the start chunk and must have no obstacles. An empty result means
// that no rule was broken.
std::vector<std::string> FairnessProblems(const ChunkContent& content) {
  std::vector<std::string> problems;
  if (!content.chunks.empty() && !content.chunks.front().obstacles.empty())
    problems.push_back(content.chunks.front().name + ": the start chunk has obstacles");
  for (const ChunkLayout& chunk : content.chunks) {
    CheckObstacles(chunk, problems);
    CheckBoatRide(chunk, problems);
    CheckItems(content, chunk, problems);
  }
  return problems;
}

// ---- Templates ---------------------------------------------------------------------------

namespace {

constexpr float kDiamondPulse = 1.25f;     // times its size, at the top of a pulse
constexpr float kDiamondPulseTime = 0.5f;  // seconds from its size to the top

engine::BoxCollider& AddVolume(GameObject& object, glm::vec3 size, glm::vec3 centre) {
  auto& volume = object.AddComponent<engine::BoxCollider>();
  volume.isTrigger = true;
  volume.size = size;
  volume.center = centre;
  return volume;
}

// Items are authored in the chunk's frame: the groups turn as the chunk does.
engine::TemplateRef CoinGroupTemplate(const std::string& name, std::vector<glm::vec3> coins,
                                      float size) {
  engine::ObjectTemplate group;
  group.name = "CoinGroup_" + name;
  group.rotation = engine::Euler({0.0f, 90.0f, 0.0f});
  // The build step owns its copy of the places, because it runs after the content they came from
  // may be gone.
  group.build = [coins = std::move(coins), size](GameObject& object) {
    for (const glm::vec3& at : coins) {
      GameObject& coin = object.scene().CreateObject("Coin", &object);
      // The tag is on the coin, not the group, as each coin has a volume of its own.
      coin.SetTag("coin");
      coin.transform().SetLocalPosition(at);
      AddVolume(coin, glm::vec3(size), glm::vec3(0.0f));
    }
  };
  return engine::MakeTemplate(std::move(group));
}

engine::TemplateRef PowerUpTemplate(const std::string& tag, float size) {
  engine::ObjectTemplate item;
  item.name = tag;
  item.tag = tag;
  item.build = [size, tag](GameObject& object) {
    AddVolume(object, glm::vec3(size), glm::vec3(0.0f));
    // The red diamond, the one pickup that is kept, pulses to catch the eye.
    if (tag == "BigDiamond") {
      auto& pulse = object.AddComponent<Scaler>();
      pulse.finalScale = kDiamondPulse;
      pulse.time = kDiamondPulseTime;
    }
  };
  return engine::MakeTemplate(std::move(item));
}

// Obstacles and volumes stand on the chunk; their width runs along z (across the path).
void AddBox(GameObject& chunk, const ItemBox& b) {
  GameObject& object = chunk.scene().CreateObject(b.tag, &chunk);
  object.SetTag(b.tag);
  object.transform().SetLocalPosition({b.x, 0.0f, b.z});
  // The object stands at height 0 and its volume is raised instead: a bottom of 1.3 and a top of
  // 2.5 give a height of 1.2 centred at 1.9.
  AddVolume(object, {b.depth, b.top - b.bottom, b.width}, {0.0f, (b.top + b.bottom) / 2, 0.0f});
  // The boat she took waits for the chunk's next pass: it shows itself again a second later.
  if (b.tag == "boat_pickUp") object.AddComponent<Boat_Script>();
}

GameObject& AddPoint(GameObject& chunk, const char* name, glm::vec3 at) {
  GameObject& point = chunk.scene().CreateObject(name, &chunk);
  point.transform().SetLocalPosition(at);
  return point;
}

// One set of templates, by group name and by tag, shared by all the chunks that get content.
struct ItemTemplates {
  std::map<std::string, engine::TemplateRef> coinGroups;
  std::map<std::string, engine::TemplateRef> powerUps;
};

// Needs the Path_Chunk on the object, so it runs after the chunk's own build step; without one
// nothing is added, obstacles included.
void BuildChunkContent(GameObject& chunk, const ChunkLayout& layout, const ItemTemplates& items) {
  auto* path = chunk.GetComponent<Path_Chunk>();
  if (path == nullptr) return;
  path->Coinspawner = &AddPoint(chunk, "Coinspawner", layout.coinSpawner).transform();
  path->powerUpSpawner = &AddPoint(chunk, "powerUpSpawner", layout.powerUpSpawner);
  for (const std::string& name : layout.coins)
    if (auto it = items.coinGroups.find(name); it != items.coinGroups.end())
      path->coins.push_back(it->second);
  // at() finds each tag, because AddChunkContent made a template for every tag in the layouts.
  // Coin groups come from a separate part of the file, hence the find above.
  for (const std::string& tag : layout.powerUps) path->powerUps.push_back(items.powerUps.at(tag));
  for (const ItemBox& b : layout.obstacles) AddBox(chunk, b);
  for (const ItemBox& b : layout.volumes) AddBox(chunk, b);
}

}  // namespace

// Call it once for a path and before its chunks are built: a second call would wrap the wrapped
// step and add the obstacles twice, and objects already built don't change.
void AddChunkContent(PathManager& path, const ChunkContent& content) {
  // Shared because the build steps below hold it and run long after this function has returned.
  auto items = std::make_shared<ItemTemplates>();
  for (const auto& [name, coins] : content.coinGroups)
    items->coinGroups[name] = CoinGroupTemplate(name, coins, content.coinSize);
  for (const ChunkLayout& layout : content.chunks)
    for (const std::string& tag : layout.powerUps)
      if (!items->powerUps.count(tag))
        items->powerUps[tag] = PowerUpTemplate(tag, content.powerUpSize);
  // Layouts and chunks pair up by index. With 8 chunks and 6 layouts the last two chunks keep
  // their templates; surplus layouts are ignored.
  const std::size_t count = std::min(path.chunks.size(), content.chunks.size());
  for (std::size_t i = 0; i < count; ++i) {
    // The template is copied and its reference replaced, so other holders of the old one see no
    // change.
    engine::ObjectTemplate chunk = *path.chunks[i];
    const auto build = chunk.build;
    chunk.build = [build, layout = content.chunks[i], items](GameObject& object) {
      if (build) build(object);
      BuildChunkContent(object, layout, *items);
    };
    path.chunks[i] = engine::MakeTemplate(std::move(chunk));
  }
}

}  // namespace game

// ---- The runner's pickups and the store screen ------------------------------------------

namespace game {

namespace {

using namespace layout;

constexpr glm::vec3 kBodySize{0.8f, 1.8f, 0.8f};  // the princess's volume, shared by the unicorn
constexpr glm::vec3 kBoatSize{1.0f, 1.2f, 2.0f};

// A picture filled from one side, 0 being empty. It lets taps through; BindPowerBar turns them on
// again for the bar that is a button.
engine::Image& Bar(GameObject& object, float fill) {
  auto& image = object.AddComponent<engine::Image>();
  image.fillMethod = engine::FillMethod::kHorizontal;
  image.fillAmount = fill;
  image.raycastTarget = false;
  return image;
}

// The models: the princess's volume is on Body; each ride carries its own, and the boat's is
// not tagged "Player", so the water lets it pass.
void BindModels(engine::Scene& scene, GameObject& runner, _Player_PickUps& pickUps) {
  pickUps._girlPlayer = engine::FindByPath(runner, "Body");
  // The runner must already have its PlayerMovement, with the unicorn set, as both are
  // dereferenced here.
  pickUps._unicorn = runner.GetComponent<PlayerMovement>()->unicorn;
  AddVolume(*pickUps._unicorn, kBodySize, {0.0f, kBodySize.y / 2, 0.0f});
  pickUps._Boat = &Hidden(scene, "Boat", &runner);
  pickUps._Boat->SetTag("Boat");
  AddVolume(*pickUps._Boat, kBoatSize, {0.0f, kBoatSize.y / 2, 0.0f});
}

void BindVisuals(engine::Scene& scene, GameObject& runner, const _GameManager& gm,
                 _Player_PickUps& pickUps) {
  // These are the game manager's own objects, copied as pointers; the fire and the star are made
  // here, under the runner, so that they move with her.
  pickUps.shieldVisual = gm.shieldVisual;
  pickUps.magnetBar = gm.magnetBar;
  pickUps.magnetObject = gm.MagnetWall;
  pickUps.boosterVisual = &Hidden(scene, "BoosterFire", &runner);
  auto& star = Hidden(scene, "_Star", &runner).AddComponent<engine::ParticleEffect>();
  star.traceName = "_Star";
  pickUps._Star = &star;
}

// The power bar on the HUD: a track, the fill (the bar the pickups fill, which takes the tap),
// and once full a call to tap it. Their places and looks are the HUD's (scenes/hud_look.h).
void BindPowerBar(engine::Scene& scene, const _GameManager& gm, _Player_PickUps& pickUps) {
  GameObject& track = scene.CreateObject("ui:powerBar", gm._HudMenu);
  GameObject& bar = scene.CreateObject("fillBarImage", &track);
  pickUps.fillBarImage = &Bar(bar, 0.0f);
  // Bar turned taps off, and the button added below needs them.
  pickUps.fillBarImage->raycastTarget = true;
  pickUps.fillBarEmpty = "fillBarEmpty";
  pickUps.fillBarCompleted = "fillBarCompleted";
  pickUps.fillBarImage->sprite = pickUps.fillBarEmpty;
  ButtonOn(bar, "_Player_PickUps", "TapToGetPower");
  pickUps.BarCompleted = &HiddenPanel(scene, "BarCompleted", &bar);
}

void BindHud(engine::Scene& scene, const _GameManager& gm, _Player_PickUps& pickUps) {
  pickUps.powerUpText =
      &HiddenPanel(scene, "powerUpText", gm._HudMenu).AddComponent<engine::Text>();
  GameObject& death = scene.CreateObject("DeathImage", gm._GameOver);
  pickUps.DeathImage = &death.AddComponent<engine::Image>();
  pickUps.DeathImage->raycastTarget = false;
  pickUps.deathSprites = {"death_hit", "death_water", "death_caught"};
  BindPowerBar(scene, gm, pickUps);
}

// The operation is both the button's object name and the method its click runs; bar says which
// field of the store gets the button's level bar.
struct UpgradeButton {
  const char* operation;
  engine::Image* _StoreManagers::*bar;
};

}  // namespace

void BuildPickups(engine::Scene& scene, GameObject& runner, const _GameManager& gm) {
  auto& pickUps = runner.AddComponent<_Player_PickUps>();
  BindModels(scene, runner, pickUps);
  BindVisuals(scene, runner, gm, pickUps);
  BindHud(scene, gm, pickUps);
}

void BuildStore(engine::Scene& scene, GameObject& canvas) {
  GameObject& screen = HiddenPanel(scene, "StoreScreen", &canvas);
  SetLayer(screen, Layer::kScreens);
  screen.AddComponent<StoreManager>();
  // The manager has an object of its own, outside the screen, so hiding the screen doesn't hide
  // it.
  auto& store = scene.CreateObject("_StoreManagers").AddComponent<_StoreManagers>();
  const UpgradeButton buttons[] = {{"BuyFireEmoji", &_StoreManagers::fireBar},
                                   {"BuyShield", &_StoreManagers::ShieldBar},
                                   {"BuyDoubleCoins", &_StoreManagers::DoubleCoinsBar},
                                   {"BuyMagnet", &_StoreManagers::MagnetBar}};
  for (const UpgradeButton& b : buttons) {
    GameObject& button = scene.CreateObject(b.operation, &screen);
    ButtonOn(button, "_StoreManagers", b.operation);
    // For the "BuyShield" row this sets store.ShieldBar, so a new upgrade needs only a row above
    // and its field and method in _StoreManagers.
    store.*b.bar = &Bar(scene.CreateObject("LevelBar", &button), 0.0f);
  }
  store._Store = &HiddenPanel(scene, "_Store", &screen);
  engine::SetWords(store._Store->AddComponent<engine::Text>(), "Not enough coins");
  GameObject& back = scene.CreateObject("StoreBack", &screen);
  back.AddComponent<StoreBackClick>();
  ButtonOn(back, "StoreBackClick", "BackBtbCallBack").hide = &screen;
  // The menu's button to the store is laid out with the menu (scenes/menu_layout.h).
}

// Writes nothing while there is no pickups instance.
void WritePickupSnapshot(engine::Json& snapshot) {
  if (const _Player_PickUps* pickUps = _Player_PickUps::pickUps) pickUps->WriteSnapshot(snapshot);
}

}  // namespace game
