#include "scenes/game_scene.h"

#include <string>

#include "platform/core/runtime.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/service_pump.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "run/game_manager.h"
#include "run/timer.h"
#include "runner/swipe_input.h"
#include "scenes/runner_content.h"
#include "services/ot_ads_manager.h"
#include "world/path_chunk.h"
#include "world/path_manager.h"

namespace game {

namespace {

// Where the runner is held: the world streams past this point.
constexpr glm::vec3 kCheckPoint{0.0f, 0.0f, -15.0f};
constexpr glm::vec3 kCoinPickup{0.0f, 1.0f, -13.0f};
constexpr int kChunkTemplates = 6;
constexpr float kGroundWidth = 8.0f;

engine::GameObject& MakeHidden(engine::Scene& scene, const std::string& name,
                               engine::GameObject* parent) {
  engine::GameObject& object = scene.CreateObject(name, parent);
  object.SetActive(false);
  return object;
}

// A panel is hidden at start and traced by the name of the field that holds it.
engine::GameObject& MakePanel(engine::Scene& scene, const std::string& name,
                              engine::GameObject* parent) {
  engine::GameObject& panel = MakeHidden(scene, name, parent);
  panel.MarkPanel(name);
  return panel;
}

// Plain ground, authored along its own +x; the quarter turn about y lays it along world -z
// from its origin, so the runner at z = -15 stands on the first chunk.
engine::TemplateRef MakeChunkTemplate(int index) {
  engine::ObjectTemplate chunk;
  chunk.name = "PathChunk_" + std::to_string(index);
  chunk.tag = index == 0 ? "1" : "Untagged";  // the start chunk carries no items on its first pass
  chunk.rotation = engine::Euler({0.0f, 90.0f, 0.0f});
  chunk.build = [](engine::GameObject& object) {
    object.AddComponent<Path_Chunk>();
    engine::GameObject& ground = object.scene().CreateObject("Ground", &object);
    auto& box = ground.AddComponent<engine::BoxCollider>();
    box.center = {PathManager::chunkSize / 2.0f, -0.5f, 0.0f};
    box.size = {PathManager::chunkSize, 1.0f, kGroundWidth};
  };
  return engine::MakeTemplate(std::move(chunk));
}

struct Interface {
  engine::GameObject* canvas = nullptr;
  engine::GameObject* hud = nullptr;
};

void BuildRunManager(engine::Scene& scene, const Interface& ui, engine::GameObject& runner) {
  engine::GameObject& bear = MakeHidden(scene, "Bear", nullptr);
  bear.SetTag("Enemy");
  engine::GameObject& checkPoint = scene.CreateObject("_CheckPoint");
  checkPoint.transform().SetPosition(kCheckPoint);
  engine::GameObject& coinPickup = scene.CreateObject("_CoinPickup");
  coinPickup.transform().SetPosition(kCoinPickup);

  auto& gm = scene.CreateObject("_GameManager").AddComponent<_GameManager>();
  gm._MainMenu = &MakePanel(scene, "_MainMenu", ui.canvas);
  gm.mainMenuCanvas = &gm._MainMenu->AddComponent<engine::CanvasGroup>();
  gm._Loading = &MakePanel(scene, "_Loading", ui.canvas);
  gm.popup2xLoading = &MakePanel(scene, "popup2xLoading", ui.canvas);
  gm._GameOver = &MakePanel(scene, "_GameOver", ui.canvas);
  gm._HudMenu = ui.hud;
  gm._ExitPanel = &MakePanel(scene, "_ExitPanel", ui.canvas);
  gm._ShowObjPanel = &MakePanel(scene, "_ShowObjPanel", ui.canvas);
  gm.rateUsPanel = &MakePanel(scene, "rateUsPanel", ui.canvas);
  gm.nativeAd_GB_Top = &MakeHidden(scene, "nativeAd_GB_Top", ui.canvas);
  gm.nativeAd_GB_Down = &MakeHidden(scene, "nativeAd_GB_Down", ui.canvas);
  gm.nativeAdMidScene = &MakeHidden(scene, "nativeAdMidScene", ui.canvas);
  gm.magnetBar = &MakeHidden(scene, "magnetBar", ui.hud);
  gm.shieldVisual = &MakeHidden(scene, "Shield", &runner);
  gm.MagnetWall = &MakeHidden(scene, "MagnetWall", &runner);
  gm.player = &runner;
  gm.PlayerInput = runner.GetComponent<SwipeInput>();
  gm.bear = &bear;
  gm._CheckPoint = &checkPoint.transform();
  gm._CoinPickup = &coinPickup.transform();
}

void BuildTimer(engine::Scene& scene, const Interface& ui) {
  auto& timer = scene.CreateObject("Timer").AddComponent<Timer>();
  engine::GameObject& text = MakePanel(scene, "timerText", ui.canvas);
  timer.timerText = &text.AddComponent<engine::Text>();
  timer.Player = &scene.CreateObject("PauseButton", ui.hud);
  timer.hud = ui.hud->GetComponent<engine::CanvasGroup>();
  timer.SettingsPopup = &MakePanel(scene, "SettingsPopup", ui.canvas);
  timer.GDPRPopup = &MakePanel(scene, "GDPRPopup", ui.canvas);
  timer.AccetptButton = &scene.CreateObject("AccetptButton", timer.GDPRPopup);
  timer.AfterAccetpt = &MakeHidden(scene, "AfterAccetpt", timer.GDPRPopup);
  timer.OkButton = &scene.CreateObject("OkButton", timer.GDPRPopup);
  timer.AfterOk = &MakeHidden(scene, "AfterOk", timer.GDPRPopup);
}

// The outside services' events reach the game through the pump; the ad manager is first to
// be created, so that every later creation hook finds it.
void BuildServices(engine::Scene& scene) {
  scene.CreateObject("ServicePump").AddComponent<engine::ServicePump>();
  scene.CreateObject("OTAdsManager").AddComponent<OTAdsManager>();
}

void BuildPath(engine::Scene& scene) {
  auto& path = scene.CreateObject("PathManager").AddComponent<PathManager>();
  for (int i = 0; i < kChunkTemplates; ++i) path.chunks.push_back(MakeChunkTemplate(i));
}

}  // namespace

std::unique_ptr<engine::Scene> BuildGameScene() {
  auto scene = std::make_unique<engine::Scene>("game");
  BuildServices(*scene);
  Interface ui;
  ui.canvas = &scene->CreateObject("Canvas");
  ui.hud = &MakePanel(*scene, "_HudMenu", ui.canvas);
  ui.hud->AddComponent<engine::CanvasGroup>();
  BuildSoundManager(*scene);
  engine::GameObject& runner = BuildRunner(*scene, kCheckPoint);
  BuildPath(*scene);
  BuildTimer(*scene, ui);
  BuildRunManager(*scene, ui, runner);
  return scene;
}

namespace {

engine::Json Position(const engine::GameObject& object, bool withY) {
  const glm::vec3 p = object.transform().position();
  engine::Json json = {{"shown", object.activeInHierarchy()}, {"x", engine::TraceNumber(p.x)}};
  if (withY) json["y"] = engine::TraceNumber(p.y);
  json["z"] = engine::TraceNumber(p.z);
  return json;
}

// The bottom and top of the runner's volume: what a jump lifts and a slide lowers.
void AddVolumeHeights(const engine::GameObject& runner, engine::Json& player) {
  const auto volumes = runner.GetComponentsInChildren<engine::BoxCollider>(true);
  if (volumes.empty()) return;
  const engine::Aabb box = volumes.front()->WorldBounds();
  player["bottom"] = engine::TraceNumber(box.min.y);
  player["top"] = engine::TraceNumber(box.max.y);
}

}  // namespace

void WriteGameSnapshot(engine::Json& snapshot) {
  if (PathManager* path = PathManager::get) {
    snapshot["pathSpeed"] = engine::TraceNumber(path->speed);
    snapshot["currentSpeed"] = engine::TraceNumber(path->currentSpeed);
    int shown = 0;
    for (const engine::GameObject* chunk : path->activePaths) shown += chunk->activeSelf() ? 1 : 0;
    snapshot["chunks"] = {{"pool", path->activePaths.size()}, {"shown", shown}};
  }
  if (_GameManager* gm = _GameManager::Instance) {
    snapshot["isPlayerDead"] = gm->isPlayerDead;
    snapshot["playerDied"] = gm->playerDied;
    snapshot["player"] = Position(*gm->player, true);
    AddVolumeHeights(*gm->player, snapshot["player"]);
    snapshot["bear"] = Position(*gm->bear, false);
  }
  if (Timer* timer = Timer::time) {
    if (timer->timerText->gameObject().activeInHierarchy())
      snapshot["timerText"] = timer->timerText->text;
  }
}

}  // namespace game
