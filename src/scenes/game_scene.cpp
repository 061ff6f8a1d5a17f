/*
 * Assembles the whole game scene in code and reports the running game's state as JSON.
 * BuildGameScene creates the objects in a fixed order, since later builders take references to
 * what earlier ones made or look it up by name: services, canvas and HUD, runner, path, timer, run
 * manager, then progress and the other content, with the layout passes last. The Build functions
 * connect components by filling their public pointer fields with objects of the same scene.
 * PathIsMoving and WriteGameSnapshot read the game back through static instances such as
 * PathManager::get and _GameManager::Instance, and both allow for an instance that is not there.
 */
#include "scenes/game_scene.h"

#include <string>

#include "platform/core/runtime.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/native_ad_view.h"
#include "platform/sdk/service_pump.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/focus.h"
#include "platform/ui/text.h"
#include "progress/daily_challenge.h"
#include "progress/data_manager.h"
#include "progress/score_manager.h"
#include "replay/race.h"
#include "replay/run_recording.h"
#include "run/game_manager.h"
#include "run/player_save_me.h"
#include "run/timer.h"
#include "runner/swipe_input.h"
#include "scenes/front_layout.h"
#include "scenes/game_visuals.h"
#include "scenes/goals_layout.h"
#include "scenes/hud_look.h"
#include "scenes/interface_layout.h"
#include "scenes/lang_layout.h"
#include "scenes/layout_kit.h"
#include "scenes/menu_layout.h"
#include "scenes/options_layout.h"
#include "scenes/pickup_content.h"
#include "scenes/race_content.h"
#include "scenes/runner_content.h"
#include "scenes/ui_layers.h"
#include "scenes/world_content.h"
#include "services/daily_notification.h"
#include "services/game_config.h"
#include "services/google_game_center.h"
#include "services/ot_ads_manager.h"
#include "world/path_chunk.h"
#include "world/path_manager.h"
#include "world/path_turn.h"

namespace game {

namespace {

// Where the runner is held: the world streams past this point.
constexpr glm::vec3 kCheckPoint{0.0f, 0.0f, -15.0f};
// Two units further along +z than kCheckPoint (-13 against -15) and one unit up. The runner's
// figure faces +z, so the point lies just in front of her.
constexpr glm::vec3 kCoinPickup{0.0f, 1.0f, -13.0f};
constexpr int kChunkTemplates = 6;  // plain chunks when assets/chunks.json cannot be read
constexpr float kGroundWidth = 8.0f;
// The leaderboard's identifier (configuration; a placeholder until the real one exists).
constexpr const char* kLeaderboardId = "MDLB_best_score_01";
// The distance popup's two places, in the HUD's frame.
constexpr glm::vec3 kPopUpIn{0.0f, 700.0f, 0.0f};
// The same height as kPopUpIn and 1200 to its left, so the way between the two points is purely
// sideways. The popup starts here.
constexpr glm::vec3 kPopUpOut{-1200.0f, 700.0f, 0.0f};

// A top-level panel of the canvas, in its stacking layer.
engine::GameObject& MakePanel(engine::Scene& scene, const std::string& name,
                              engine::GameObject* canvas, Layer layer) {
  // The name is more than a label: the layout passes look panels up by it, as AddFrontLayout does
  // with "_MainMenu", "SettingsPopup" and "StatsPanel". Those lookups skip a name they do not
  // find, so renaming a panel here drops its layout without an error.
  engine::GameObject& panel = layout::HiddenPanel(scene, name, canvas);
  SetLayer(panel, layer);
  return panel;
}

// A native-ad host carries the SDK's view, switched off until an ad cue asks for an ad there.
engine::GameObject& MakeNativeAdHost(engine::Scene& scene, const std::string& name,
                                     engine::GameObject* parent) {
  engine::GameObject& host = layout::Hidden(scene, name, parent);
  SetLayer(host, Layer::kAds);
  host.AddComponent<engine::NativeAdView>().SetEnabled(false);
  return host;
}

// Plain ground, authored along its own +x; the quarter turn about y lays it along world -z
// from its origin, so the runner at z = -15 stands on the first chunk.
engine::TemplateRef MakeChunkTemplate(int index) {
  engine::ObjectTemplate chunk;
  chunk.name = "PathChunk_" + std::to_string(index);
  chunk.tag = index == 0 ? "1" : "Untagged";  // the start chunk carries no items on its first pass
  chunk.rotation = engine::Euler({0.0f, 90.0f, 0.0f});
  // The lambda captures nothing and creates the ground through object.scene(), so each chunk built
  // from the template gets a ground of its own, in the scene that chunk belongs to.
  chunk.build = [](engine::GameObject& object) {
    object.AddComponent<Path_Chunk>();
    engine::GameObject& ground = object.scene().CreateObject("Ground", &object);
    auto& box = ground.AddComponent<engine::BoxCollider>();
    // Half the length along x puts one end of the box at the chunk's origin, so after the quarter
    // turn it covers z from 0 to -chunkSize. Half the thickness down puts its upper face at y = 0,
    // the height the runner's feet stand on. The width of 8 reaches 4 to either side of the
    // middle.
    box.center = {PathManager::chunkSize / 2.0f, -0.5f, 0.0f};
    box.size = {PathManager::chunkSize, 1.0f, kGroundWidth};
  };
  return engine::MakeTemplate(std::move(chunk));
}

// The two interface roots the builders hang their objects on. The pointers do not own anything,
// and hud is itself a child of canvas. The builders dereference hud without a check, so both must
// be filled before the struct is passed on.
struct Interface {
  engine::GameObject* canvas = nullptr;
  engine::GameObject* hud = nullptr;
};

// Makes the bear, two marker points and the run manager's panels, and hands them over through the
// manager's fields. The runner must be complete by now, because her SwipeInput is fetched from her
// here.
_GameManager& BuildRunManager(engine::Scene& scene, const Interface& ui,
                              engine::GameObject& runner) {
  engine::GameObject& bear = BuildBear(scene);
  // The two markers are bare objects of which the manager gets only the transforms. _CheckPoint
  // stands at the very point BuildGameScene gives to BuildRunner, so a change of kCheckPoint moves
  // the runner and the marker together.
  engine::GameObject& checkPoint = scene.CreateObject("_CheckPoint");
  checkPoint.transform().SetPosition(kCheckPoint);
  engine::GameObject& coinPickup = scene.CreateObject("_CoinPickup");
  coinPickup.transform().SetPosition(kCoinPickup);

  // The component is added before its fields are filled, so nothing that runs inside AddComponent
  // can count on the panels, the player or the bear.
  auto& gm = scene.CreateObject("_GameManager").AddComponent<_GameManager>();
  gm._MainMenu = &MakePanel(scene, "_MainMenu", ui.canvas, Layer::kMenu);
  gm.mainMenuCanvas = &gm._MainMenu->AddComponent<engine::CanvasGroup>();
  gm._Loading = &MakePanel(scene, "_Loading", ui.canvas, Layer::kRun);
  gm.popup2xLoading = &MakePanel(scene, "popup2xLoading", ui.canvas, Layer::kOffers);
  gm._GameOver = &MakePanel(scene, "_GameOver", ui.canvas, Layer::kResults);
  gm._HudMenu = ui.hud;
  gm._ExitPanel = &MakePanel(scene, "_ExitPanel", ui.canvas, Layer::kQuit);
  gm._ShowObjPanel = &MakePanel(scene, "_ShowObjPanel", ui.canvas, Layer::kResults);
  gm.rateUsPanel = &MakePanel(scene, "rateUsPanel", ui.canvas, Layer::kOffers);
  gm.nativeAd_GB_Top = &MakeNativeAdHost(scene, "nativeAd_GB_Top", ui.canvas);
  gm.nativeAd_GB_Down = &MakeNativeAdHost(scene, "nativeAd_GB_Down", ui.canvas);
  // Only a hidden object in the ads layer: unlike the two hosts above, it gets no NativeAdView
  // here.
  gm.nativeAdMidScene = &layout::Hidden(scene, "nativeAdMidScene", ui.canvas);
  SetLayer(*gm.nativeAdMidScene, Layer::kAds);
  // The bar is a child of the HUD and so disappears with it; the shield and the magnet wall are
  // children of the runner and so move with her.
  gm.magnetBar = &layout::Hidden(scene, "magnetBar", ui.hud);
  gm.shieldVisual = &layout::Hidden(scene, "Shield", &runner);
  gm.MagnetWall = &layout::Hidden(scene, "MagnetWall", &runner);
  gm.player = &runner;
  gm.PlayerInput = runner.GetComponent<SwipeInput>();
  gm.bear = &bear;
  gm._CheckPoint = &checkPoint.transform();
  gm._CoinPickup = &coinPickup.transform();
  return gm;
}

// A text object named after the field that holds it.
engine::Text* MakeText(engine::Scene& scene, const std::string& name, engine::GameObject* parent) {
  // The text is left empty and unplaced.
  return &scene.CreateObject(name, parent).AddComponent<engine::Text>();
}

// Each text hangs under the panel it belongs to (HUD, main menu, results or statistics), so it
// shows and hides with that panel. The menu and results panels come from gm, which is why
// BuildRunManager has to run first.
void BuildScoreTexts(engine::Scene& scene, const Interface& ui, const _GameManager& gm,
                     _ScoreManager& score) {
  score.ScoreTextHud = MakeText(scene, "ScoreTextHud", ui.hud);
  score.CoinsTextHud = MakeText(scene, "CoinsTextHud", ui.hud);
  score.DistanceTextHud = MakeText(scene, "DistanceTextHud", ui.hud);
  score.total_Coins_Text_MainMenu = MakeText(scene, "total_Coins_Text_MainMenu", gm._MainMenu);
  score.scoreText_GO = MakeText(scene, "scoreText_GO", gm._GameOver);
  score.Distancetext_GO = MakeText(scene, "Distancetext_GO", gm._GameOver);
  score.Coins_Text_GO = MakeText(scene, "Coins_Text_GO", gm._GameOver);
  score.HighScoreGO = MakeText(scene, "HighScoreGO", gm._GameOver);
  engine::GameObject& stats = MakePanel(scene, "StatsPanel", ui.canvas, Layer::kScreens);
  score.TotalDistanceCovered = MakeText(scene, "TotalDistanceCovered", &stats);
  score.Total_GamesPlayed = MakeText(scene, "Total_GamesPlayed", &stats);
  score.Total_Coins_stats = MakeText(scene, "Total_Coins_stats", &stats);
  score.HighestScoreText = MakeText(scene, "HighestScoreText", &stats);
  score.BestDistanceText = MakeText(scene, "BestDistanceText", &stats);
  score.highestCoinsText = MakeText(scene, "highestCoinsText", &stats);
}

// The popups sit on the HUD: the distance popup slides between its two points, the best-score
// popup is shown and hidden.
void BuildScorePopUps(engine::Scene& scene, const Interface& ui, _ScoreManager& score) {
  // The two end points are empty objects that serve only as transforms. They share the popup's
  // parent, so their local positions can be compared with its own directly.
  score._InPanel = &scene.CreateObject("_InPanel", ui.hud).transform();
  score._InPanel->SetLocalPosition(kPopUpIn);
  score._OutPanel = &scene.CreateObject("_OutPanel", ui.hud).transform();
  score._OutPanel->SetLocalPosition(kPopUpOut);
  score.DistancePopUp = MakeText(scene, "DistancePopUp", ui.hud);
  // Starts at the outer point, so the popup is out of the way until it is moved in.
  score.DistancePopUp->transform().SetLocalPosition(kPopUpOut);
  score.BestScoreText =
      &layout::HiddenPanel(scene, "BestScoreText", ui.hud).AddComponent<engine::Text>();
}

void BuildSaveMe(engine::Scene& scene, const Interface& ui) {
  auto& saveMe = scene.CreateObject("PlayerSaveMe").AddComponent<PlayerSaveMe>();
  saveMe._SaveMePanel = &MakePanel(scene, "_SaveMePanel", ui.canvas, Layer::kResults);
  saveMe.saveMeText = MakeText(scene, "saveMeText", saveMe._SaveMePanel);
  saveMe.Buttons = &layout::Hidden(scene, "Buttons", saveMe._SaveMePanel);
  // A child of the panel and not of Buttons, so showing or hiding Buttons leaves this one as it
  // is.
  saveMe.RewardedVideoButton = &scene.CreateObject("RewardedVideoButton", saveMe._SaveMePanel);
  // The confirmation hangs on the canvas, not under _SaveMePanel, so it has a stacking layer of
  // its own and does not vanish when that panel is hidden.
  engine::GameObject& confirm =
      MakePanel(scene, "rewardedVideoCinfirmationPanel", ui.canvas, Layer::kOffers);
  saveMe.rewardedVideoCinfirmationPanel = &confirm;
  saveMe.panelLabelText = MakeText(scene, "panelLabelText", &confirm);
  saveMe.yesBtn = &scene.CreateObject("yesBtn", &confirm);
  saveMe.noBtn = &scene.CreateObject("noBtn", &confirm);
  saveMe.okBtn = &scene.CreateObject("okBtn", &confirm);
}

// The progress record, scoring, the save-me offer and the leaderboard.
void BuildProgress(engine::Scene& scene, const Interface& ui, const _GameManager& gm) {
  scene.CreateObject("DataManager").AddComponent<DataManager>();
  auto& score = scene.CreateObject("_ScoreManager").AddComponent<_ScoreManager>();
  BuildScoreTexts(scene, ui, gm, score);
  BuildScorePopUps(scene, ui, score);
  BuildSaveMe(scene, ui);
  auto& games = scene.CreateObject("GoogleGameCenter").AddComponent<GoogleGameCenter>();
  games.leaderboadrId = kLeaderboardId;
}

void BuildTimer(engine::Scene& scene, const Interface& ui) {
  auto& timer = scene.CreateObject("Timer").AddComponent<Timer>();
  engine::GameObject& text = MakePanel(scene, "timerText", ui.canvas, Layer::kRun);
  timer.timerText = &text.AddComponent<engine::Text>();
  // Despite its name, the field Player holds the pause button, not the runner.
  timer.Player = &scene.CreateObject("PauseButton", ui.hud);
  // Fetched, not added: BuildGameScene must have put the CanvasGroup on the HUD before this runs,
  // otherwise the field stays null.
  timer.hud = ui.hud->GetComponent<engine::CanvasGroup>();
  timer.SettingsPopup = &MakePanel(scene, "SettingsPopup", ui.canvas, Layer::kOffers);
  timer.GDPRPopup = &MakePanel(scene, "GDPRPopup", ui.canvas, Layer::kOffers);
  // The popup's controls come in pairs, a button and its After object, which LayOutGamePopup puts
  // in the same place: both accept objects at height 0.42, both OK objects at 0.32. The After
  // objects start hidden, so only one of each pair shows at first.
  timer.AccetptButton = &scene.CreateObject("AccetptButton", timer.GDPRPopup);
  timer.AfterAccetpt = &layout::Hidden(scene, "AfterAccetpt", timer.GDPRPopup);
  timer.OkButton = &scene.CreateObject("OkButton", timer.GDPRPopup);
  timer.AfterOk = &layout::Hidden(scene, "AfterOk", timer.GDPRPopup);
}

// The outside services' events reach the game through the pump; the ad manager is first to
// be created, so that every later creation hook finds it.
void BuildServices(engine::Scene& scene) {
  scene.CreateObject("ServicePump").AddComponent<engine::ServicePump>();
  scene.CreateObject("OTAdsManager").AddComponent<OTAdsManager>();
  // Makes only the empty list. It can be filled only at the end of AddFrontLayout, when the panels
  // it names exist.
  BuildMenuScreens(scene);
}

// The daily reminder, replaced at every start, as configured.
void BuildReminder(engine::Scene& scene) {
  const GameConfig& config = GameConfig::Get();
  // Tests whether a value is present, not its size, so a configured 0 still makes a reminder.
  // Without a value no object is created at all.
  if (!config.reminderHours) return;
  auto& reminder = scene.CreateObject("DailyNotification").AddComponent<DailyNotification>();
  reminder.Hours = *config.reminderHours;
  reminder.MessageText = config.reminderText;
}

void BuildPath(engine::Scene& scene) {
  auto& path = scene.CreateObject("PathManager").AddComponent<PathManager>();
  const ChunkContent content = LoadChunkContent();
  // One template for each chunk in the content, numbered from 0: nine chunks give PathChunk_0 to
  // PathChunk_8, and empty content gives the six plain ones, PathChunk_0 to PathChunk_5. The
  // templates are pushed before the calls below, which receive the path with its chunks in place.
  const int count =
      content.chunks.empty() ? kChunkTemplates : static_cast<int>(content.chunks.size());
  for (int i = 0; i < count; ++i) path.chunks.push_back(MakeChunkTemplate(i));
  AddChunkContent(path, content);
  AddTutorialVolumes(path, content);
  AddWorldContent(scene, path, content, LoadWorldContent());
  // Before the run manager, which finds it when it is created.
  scene.CreateObject("PathTurn").AddComponent<PathTurn>();
}

}  // namespace

// The order of the calls is part of the design. Before moving one, check what it takes from the
// calls above it and which components it expects to exist already.
std::unique_ptr<engine::Scene> BuildGameScene() {
  auto scene = std::make_unique<engine::Scene>("game");
  BuildServices(*scene);
  BuildReminder(*scene);
  // Made before the run manager, so that the day change is applied before the menu shows.
  scene->CreateObject("_DailyChallenge").AddComponent<_DailyChallenge>();
  Interface ui;
  // The layout code finds this object by the name "Canvas"; AddFrontLayout returns without doing
  // anything when there is none.
  ui.canvas = &scene->CreateObject("Canvas");
  ui.hud = &MakePanel(*scene, "_HudMenu", ui.canvas, Layer::kRun);
  ui.hud->AddComponent<engine::CanvasGroup>();
  BuildSoundManager(*scene);
  BuildOptions(*scene, *ui.canvas);
  scene->CreateObject("FocusNavigation").AddComponent<engine::ui::FocusNavigation>();
  engine::GameObject& runner = BuildRunner(*scene, kCheckPoint);
  BuildPath(*scene);
  BuildTimer(*scene, ui);
  // From here on the builders can use the manager's panels: the menu figure goes into _MainMenu,
  // and the score texts into _MainMenu and _GameOver.
  _GameManager& gm = BuildRunManager(*scene, ui, runner);
  BuildMenuFigure(*scene, *gm._MainMenu);
  BuildProgress(*scene, ui, gm);
  BuildGoals(*scene, *ui.canvas, gm);
  BuildPickups(*scene, runner, gm);
  BuildStore(*scene, *ui.canvas);
  BuildLangContent(*scene, *ui.canvas, runner);
  // Dressed once its objects exist: the figures first, then the interface laid out over them.
  AddGameVisuals(*scene);
  BuildRace(*scene, runner, *ui.hud);
  AddScreenShots(*scene);
  AddInterfaceLayout(*scene);
  AddHudLook(*scene);
  // Has to follow the interface layout, because it changes controls already there: it adds
  // StartGameCallBack to the "ui:Play" button and gives the consent popup's buttons new looks and
  // bindings. If "ui:Play" did not exist yet, that step would be skipped silently.
  AddFrontLayout(*scene);
  ConnectMenu(*scene);  // every screen the menu opens exists now
  return scene;
}

namespace {

// "shown" is false also when only a parent is hidden. The position is in world space, and y is
// left out on request, as for the bear.
engine::Json Position(const engine::GameObject& object, bool withY) {
  const glm::vec3 p = object.transform().position();
  engine::Json json = {{"shown", object.activeInHierarchy()}, {"x", engine::TraceNumber(p.x)}};
  if (withY) json["y"] = engine::TraceNumber(p.y);
  json["z"] = engine::TraceNumber(p.z);
  return json;
}

// The bottom and top of the runner's volume: what a jump lifts and a slide lowers.
void AddVolumeHeights(const engine::GameObject& runner, engine::Json& player) {
  // Inactive colliders are searched too, so the heights are still reported while the volume is
  // switched off. Only the first one found counts; with none, "bottom" and "top" are simply not
  // written.
  const auto volumes = runner.GetComponentsInChildren<engine::BoxCollider>(true);
  if (volumes.empty()) return;
  const engine::Aabb box = volumes.front()->WorldBounds();
  player["bottom"] = engine::TraceNumber(box.min.y);
  player["top"] = engine::TraceNumber(box.max.y);
}

}  // namespace

// True only while both managers exist, the path's speed is above zero and the player is alive. Her
// death makes it false even if the path still has speed.
bool PathIsMoving() {
  const PathManager* path = PathManager::get;
  const _GameManager* gm = _GameManager::Instance;
  return path != nullptr && path->speed > 0.0f && gm != nullptr && !gm->isPlayerDead;
}

// Each block depends on its own instance, so a missing manager leaves its keys out of the snapshot
// instead of writing zeros. A reader must treat an absent key as unknown.
void WriteGameSnapshot(engine::Json& snapshot) {
  if (PathManager* path = PathManager::get) {
    snapshot["pathSpeed"] = engine::TraceNumber(path->speed);
    snapshot["currentSpeed"] = engine::TraceNumber(path->currentSpeed);
    int shown = 0;
    // Counts the chunks that are themselves switched on, whatever their parents' state. With ten
    // chunks in the pool and four of them on, the result is pool 10, shown 4.
    for (const engine::GameObject* chunk : path->activePaths) shown += chunk->activeSelf() ? 1 : 0;
    snapshot["chunks"] = {{"pool", path->activePaths.size()}, {"shown", shown}};
  }
  if (_GameManager* gm = _GameManager::Instance) {
    snapshot["isPlayerDead"] = gm->isPlayerDead;
    snapshot["playerDied"] = gm->playerDied;
    // Must come before AddVolumeHeights, which adds to this entry; assigned afterwards, the
    // position would replace the heights. Player and bear are dereferenced unchecked, relying on
    // BuildRunManager having set both.
    snapshot["player"] = Position(*gm->player, true);
    AddVolumeHeights(*gm->player, snapshot["player"]);
    snapshot["bear"] = Position(*gm->bear, false);
  }
  if (_ScoreManager* score = _ScoreManager::Instance) {
    snapshot["distance"] = score->_DistanceCovered;
    snapshot["coins"] = score->_Coins;
    snapshot["score"] = score->_Score;
    snapshot["maxScore"] = score->_MaxScore;
  }
  if (Timer* timer = Timer::time) {
    // Written only while the text is visible on screen, so the presence of the key also tells that
    // the timer text is up.
    if (timer->timerText->gameObject().activeInHierarchy())
      snapshot["timerText"] = timer->timerText->text;
  }
  if (const RunGhost* race = RunGhost::instance)
    snapshot["race"] = {{"racing", race->racing()}, {"pathSeed", RunRecording::pathSeed()}};
  // These writers receive the same object, so a key they assign again would overwrite one written
  // above. They are called whether or not the managers above exist.
  WritePickupSnapshot(snapshot);
  WriteLangSnapshot(snapshot);
  WriteOptionsSnapshot(snapshot);
  WriteGoalsSnapshot(snapshot);
  WriteWorldSnapshot(snapshot);
}

}  // namespace game
