/*
 * Carries a run from the menu through loading, countdown, play and pause to its end, by switching
 * panels, the time scale, the path, the bear and the ads. PlayGame and Restart put up the loading
 * panel with the double-coins offer; either answer starts disableLoading, which builds the path
 * and then lets StartRunAfterLoading set up the run. GameOver settles coins, score and objectives
 * before WaitGameOver clears the stage, after which RevivePlayer or Restart can take over. Delayed
 * steps are queued by method name, and a queued SetBearActive must be cancelled when a run ends.
 */
#include "run/game_manager.h"

#include <algorithm>
#include <optional>

#include "frontend/sound_manager.h"
#include "pickups/player_pick_ups.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/native_ad_view.h"
#include "platform/sdk/services.h"
#include "progress/objective_manager.h"
#include "progress/score_manager.h"
#include "progress/settings_keys.h"
#include "replay/run_recording.h"
#include "run/player_save_me.h"
#include "run/timer.h"
#include "run/tutorial_manager.h"
#include "runner/player_movement.h"
#include "services/ads_utility.h"
#include "services/custom_analytics.h"
#include "services/ot_ads_manager.h"
#include "world/enemy.h"
#include "world/path_manager.h"
#include "world/path_turn.h"

namespace game {

_GameManager* _GameManager::Instance = nullptr;
int _GameManager::CURRMODE = -1;
int _GameManager::FREECOINS = 0;
int _GameManager::CONTINIOUS = 1;
int _GameManager::count = 0;
bool _GameManager::is2XCoinsEnabled = false;
std::uint64_t _GameManager::launch_ = 0;

namespace {
constexpr float kBearGap = 4.0f;           // the bear starts this far behind the check point
constexpr double kMenuBannerWait = 1.0;    // real seconds before the menu banner
constexpr double kBearAfterLoading = 4.5;  // scaled seconds
constexpr double kBearAfterCountdown = 4.0;
constexpr double kNativeAdOnLoading = 2.0;
constexpr double kMenuBannerDelay = 3.5;
constexpr double kExitAdDelay = 0.25;
constexpr double kExitPanelDelay = 1.0;
constexpr double kCharacterSelectNativeHide = 3.0;
// Only RevivePlayer uses this, to give the path its speed again.
constexpr float kRunSpeed = 2.0f;

// The interstitial placement of a placement index: the common table, but for index 5.
std::optional<AdPlacement> InterstitialOfIndex(int index) {
  if (index == 5) return AdPlacement::MidScene2;
  return PlacementOfIndex(index);
}

// The scene's ad manager; without one the request is logged and dropped.
OTAdsManager* Ads() {
  if (OTAdsManager::Instance == nullptr) engine::Log::Error("_GameManager: no OTAdsManager");
  return OTAdsManager::Instance;
}

// An inactive child is skipped with everything below it. The root is exempt because revive and
// restart switch the runner's colliders back on before they show her.
void SetCollidersEnabled(engine::GameObject& object, bool enabled, bool isRoot) {
  if (!isRoot && !object.activeSelf()) return;
  for (engine::BoxCollider* collider : object.GetComponents<engine::BoxCollider>()) {
    collider->SetEnabled(enabled);
  }
  for (engine::Transform* child : object.transform().children()) {
    SetCollidersEnabled(child->gameObject(), enabled, false);
  }
}
}  // namespace

const engine::OperationTable& _GameManager::operations() const {
  using G = _GameManager;
  // Built once, on the first call. The closing function reads Instance each time it is called, so
  // the table does not hold on to a manager that has been replaced. Every name this class passes
  // to Invoke is also an entry here.
  static const auto table = engine::OperationTable::Of<G>(
      "_GameManager",
      {{"PlayGame", &G::PlayGame},
       {"NoButtononLoadingFinal", &G::NoButtononLoadingFinal},
       {"PlayRewardedVideo2X", &G::PlayRewardedVideo2X},
       {"onNoButtonClicked", &G::onNoButtonClicked},
       {"PauseGame", &G::PauseGame},
       {"ResumeGame", &G::ResumeGame},
       {"Resume", &G::Resume},
       {"Restart", &G::Restart},
       {"RestartCallBackAfterLoading", &G::RestartCallBackAfterLoading},
       {"ReturnToMainMenu", &G::ReturnToMainMenu},
       {"GameOver", &G::GameOver},
       {"RevivePlayer", &G::RevivePlayer},
       {"ShowBannerWithDelay", &G::ShowBannerWithDelay},
       {"SetBearActive", &G::SetBearActive},
       {"HideNativeAd", &G::HideNativeAd},
       {"HideNativeAds", &G::HideNativeAds},
       {"ShowAds", &G::ShowAds},
       {"WaitForGameExitPanel", &G::WaitForGameExitPanel},
       {"GameExit", &G::GameExit},
       {"GameNotExit", &G::GameNotExit},
       {"Sound", &G::Sound},
       {"SetSound", &G::SetSound},
       {"ShowRateUsPanel", &G::ShowRateUsPanel},
       {"LikeUsButton", &G::LikeUsButton},
       {"LikeUsButtonGP", &G::LikeUsButtonGP},
       {"NotNowBtn", &G::NotNowBtn},
       {"ShowAd", &G::ShowAd},
       {"HideMyBanner", &G::HideMyBanner},
       {"Show_Hide_MainMenu_Banner", &G::Show_Hide_MainMenu_Banner},
       {"Show_Ads_GP_PopUps", &G::Show_Ads_GP_PopUps},
       {"Show_Ads_PopUps", &G::Show_Ads_PopUps},
       {"Show_Ads_PopUpsCharacterSelect", &G::Show_Ads_PopUpsCharacterSelect},
       {"Show_Ads_PauseDialogue", &G::Show_Ads_PauseDialogue},
       {"ShowIniterstial", &G::ShowIniterstial},
       {"ShowBanner", &G::ShowBanner},
       {"SettingsButtonOnPress", &G::SettingsButtonOnPress},
       {"SetIDleButton", &G::SetIDleButton},
       {"MoreAppsButton", &G::MoreAppsButton},
       {"ShowMainMenuAds", &G::ShowMainMenuAds},
       {"StoreBtnAd", &G::StoreBtnAd},
       {"ShowLoading_Ads_After_CharacterSelection", &G::ShowLoading_Ads_After_CharacterSelection},
       {"ColliderReset", &G::ColliderReset}},
      [] { return Instance; });
  return table;
}

// Scale 0 holds back the delays given to Invoke, which count scaled seconds. Waits made with
// WaitRealtime go on regardless.
void _GameManager::SetTimeScale(float scale) { engine::GameTime().SetTimeScale(scale); }

void _GameManager::OnCreate() {
  // The search by tag is a fallback for a scene that left the field empty. It has to come before
  // PlaceBearBehindCheckPoint, which uses the bear unchecked; player and _CheckPoint have no such
  // fallback and must be set by the scene.
  if (bear == nullptr) bear = gameObject().scene().FindWithTag("Enemy");
  deersRun = false;
  if (Instance == nullptr) {
    Instance = this;
    BeginLaunchIfNew();
  } else {
    gameObject().scene().Destroy(gameObject());
  }
  isPlayerDead = false;
  player->transform().SetPosition(_CheckPoint->position());
  PlaceBearBehindCheckPoint();
  turn = gameObject().scene().FindObjectOfType<PathTurn>(true);
  // Input stays off in the menu until StartRunAfterLoading switches it on.
  if (PlayerInput != nullptr) PlayerInput->SetEnabled(false);
  playerDied = false;
}

// The static fields live for one launch: a new launch starts them from their initial values.
void _GameManager::BeginLaunchIfNew() {
  const std::uint64_t launch = engine::Application().launch();
  // A manager created again within the same launch stops here, so the restart count and the taken
  // offer carry over from one scene to the next.
  if (launch == launch_) return;
  launch_ = launch;
  CURRMODE = -1;
  count = 0;
  is2XCoinsEnabled = false;
}

void _GameManager::OnDestroyed() {
  // A surplus manager destroyed by OnCreate is not Instance, so its end must not clear the pointer
  // to the one in use.
  if (Instance == this) Instance = nullptr;
}

void _GameManager::OnFirstFrame() {
  engine::SettingsStore& prefs = engine::Prefs();
  // Written only when missing, so a value stored by an earlier launch is kept.
  if (!prefs.HasKey(RATEUS)) prefs.SetInt(RATEUS, 0);
  engine::Application().SetScreenNeverSleeps(true);
  _MainMenu->SetActive(true);
  SetTimeScale(1.0f);
  Sound();
}

void _GameManager::OnFrame() {
  if (!engine::GameInput().GetKeyDown(engine::Key::kBack)) return;
  if (!_MainMenu->activeInHierarchy()) return;
  // The menu is locked at once, so no button can be pressed during the second before the exit
  // panel appears. The ad is asked for after 0.25 s, ahead of the panel at 1 s. GameNotExit
  // unlocks the menu again.
  mainMenuCanvas->interactable = false;
  Invoke("ShowAds", kExitAdDelay);
  Invoke("WaitForGameExitPanel", kExitPanelDelay);
}

// Behind means a smaller z: with the check point at z = 10 the bear stands at z = 6, with x and y
// unchanged.
void _GameManager::PlaceBearBehindCheckPoint() {
  const glm::vec3 p = _CheckPoint->position();
  bear->transform().SetPosition({p.x, p.y, p.z - kBearGap});
}

void _GameManager::HidePowerUpVisuals() {
  shieldVisual->SetActive(false);
  magnetBar->SetActive(false);
  MagnetWall->SetActive(false);
}

void _GameManager::PlayGame() {
  // Seeds the path, so it has to come before disableLoading starts building it.
  RunRecording::Started();
  AdsUtility::showAd(1);
  ShowNativeAdOnLoading();
  _Loading->SetActive(true);
  popup2xLoading->SetActive(true);
  // Time stands still while the offer is open. NoButtononLoadingFinal or onNoButtonClicked starts
  // it again.
  SetTimeScale(0.0f);
}

void _GameManager::ShowNativeAdOnLoading() {
  if (auto* ads = Ads()) ads->ShowNativeAds(nativeAdMidScene, AdPlacement::MidScene1);
  // This delay counts scaled time, which PlayGame stops right after this call, so it runs down
  // only once the offer has been answered. By then ShowLoadingAds has usually hidden the ad
  // already.
  Invoke("HideNativeAd", kNativeAdOnLoading);
}

void _GameManager::NoButtononLoadingFinal() {
  popup2xLoading->SetActive(false);
  // Time must run again before disableLoading, because the path adds its chunks in play time.
  SetTimeScale(1.0f);
  ShowLoadingAds();
  StartRoutine(disableLoading());
}

void _GameManager::PlayRewardedVideo2X() {
  // This is the mediation SDK itself, not the Ads() helper above, which returns the scene's ad
  // manager.
  engine::AdMediation& sdk = engine::Ads();
  if (!sdk.IsRewardedVideoAvailable(ToString(AdPlacement::onReward))) {
    // With no video ready the offer stays open and time stays stopped; a load is requested so that
    // a later press may find one.
    sdk.LoadRewardedVideo();
    return;
  }
  // Set before onNoButtonClicked, whose ShowLoadingAds reads the flag to leave out the
  // interstitial.
  is2XCoinsEnabled = true;
  _ScoreManager::Instance->_Coins *= 2;
  _ScoreManager::Instance->UpdateScore_GameOver();
  sdk.ShowRewardedVideo(ToString(AdPlacement::Default));
  onNoButtonClicked();
}

// Used for a refusal and also as the last step of PlayRewardedVideo2X. It hides the game-over
// panel as well, since Restart opens the offer without doing so.
void _GameManager::onNoButtonClicked() {
  popup2xLoading->SetActive(false);
  _GameOver->SetActive(false);
  ShowLoadingAds();
  SetTimeScale(1.0f);
  StartRoutine(disableLoading());
}

// The loading panel's ads once the offer is answered; the taken offer shows no interstitial.
void _GameManager::ShowLoadingAds() {
  OTAdsManager* ads = Ads();
  if (ads == nullptr) return;
  ads->HideNativeAds();
  ads->ShowBanner(AdPlacement::LoadingScene1);
  if (!is2XCoinsEnabled) ads->ShowIntertititalAds(AdPlacement::LoadingScene1);
}

// The path is built under the loading panel, a chunk at a time, so that the first frame of the
// countdown shows all of it; the run starts at the end of the wait as before.
engine::Routine _GameManager::disableLoading() {
  // The wait is split so that the build fills its end. With 10 chunks the build takes 10 * 0.3 +
  // 0.2 = 3.2 s, so the path starts after 1.8 s and the total is still 5 s. Above 16 chunks the
  // build time exceeds 5 s and is cut to it: the path then starts at once, and the panel may close
  // before the last chunks are laid.
  const double build = std::min(kLoadingWait, PathBuildTime());
  co_await engine::WaitRealtime(kLoadingWait - build);
  PathManager::get->StopGame();
  PathManager::get->StartGame();
  // Tells StartRunAfterLoading that the path has been started, so that it does not start it a
  // second time.
  pathBuiltUnderLoading_ = true;
  co_await engine::WaitRealtime(build);
  StartRunAfterLoading();
}

double _GameManager::PathBuildTime() {
  constexpr double kChunkInterval = 0.3;  // the path adds a chunk every 0.3 s of play time
  constexpr double kSpare = 0.2;
  return static_cast<double>(PathManager::get->chunks.size()) * kChunkInterval + kSpare;
}

// Sets the run up once the loading wait is over. The path is stopped again at the end and the
// timer's RestartWait begins, while SetBearActive follows 4.5 scaled seconds later.
void _GameManager::StartRunAfterLoading() {
  _Loading->SetActive(false);
  PathManager::get->Reset();
  ResetObjectives();
  ClearShownObjectives();
  Sounds().Play_Gameplay_Sound();
  Sounds().Play_ButtonClick_Sound();
  if (TutorialManager* tutorial = TutorialManager::Instance) tutorial->StartTutorail();
  if (!pathBuiltUnderLoading_) PathManager::get->StartGame();
  // Cleared for the next run, which has to earn the flag through its own loading wait.
  pathBuiltUnderLoading_ = false;
  _ScoreManager::Instance->ResetScore();
  Invoke("SetBearActive", kBearAfterLoading);
  player->SetActive(true);
  isPlayerDead = false;
  ColliderReset(false);
  if (PlayerInput != nullptr) PlayerInput->SetEnabled(true);
  if (auto* ads = Ads()) ads->HideNativeAds();
  PathManager::get->StopGame();
  Timer::time->RestartWait();
}

// Ends the countdown phase: it brings the HUD along with the bear and takes the banner away.
// Called after a run has ended, it would show both over the panels, so WaitGameOver and
// ReturnToMainMenu cancel it.
void _GameManager::SetBearActive() {
  bear->SetActive(true);
  _HudMenu->SetActive(true);
  if (auto* ads = Ads()) ads->HideBanner();
}

void _GameManager::PauseGame() {
  CustomAnalytics::logDesignEvent("Paused");
  AdsUtility::showAd(9);
  SetTimeScale(0.0f);
  Sounds().Play_ButtonClick_Sound();
  Sounds().MenuSound();
  // The path is stopped as well as the time scale, so a return to scale 1 is not by itself the
  // signal to run on.
  PathManager::get->StopGame();
}

// Returns to play through a countdown: the timer starts, and the bear is hidden until
// SetBearActive brings it back 4 scaled seconds later. Needs time at scale 1, or that delay would
// never run down.
void _GameManager::ResumeGame() {
  if (auto* ads = Ads()) ads->HideBanner();
  Timer::time->StartTimer();
  bear->SetActive(false);
  Invoke("SetBearActive", kBearAfterCountdown);
  Sounds().Play_Gameplay_Sound();
  SetTimeScale(1.0f);
  Sounds().Play_ButtonClick_Sound();
}

// Only lets time run again, with the menu's sound. Unlike ResumeGame it starts no countdown and
// leaves the bear and the path alone.
void _GameManager::Resume() {
  if (auto* ads = Ads()) ads->HideBanner();
  SetTimeScale(1.0f);
  Sounds().MenuSound();
}

// Settles the run before anything is cleared away: coins, then score, power-ups, objectives and
// the recording, and last the panels in WaitGameOver. The player object must carry a
// PlayerMovement, as the lookup below is used unchecked.
void _GameManager::GameOver() {
  // A runner never shown in this launch has no controller yet, nor rain to stop.
  if (PlayerMovement* runner = PlayerMovement::instance) {
    runner->gameObject().SetActive(false);
    runner->rainSound->Stop();
    runner->rain->SetActive(false);
  }
  ColliderReset(true);
  Sounds().BG_Source->Stop();
  player->GetComponent<PlayerMovement>()->GameOver();
  if (TutorialManager* tutorial = TutorialManager::Instance) tutorial->HideOnGameOver();
  // The flag is cleared together with the doubling, so it is applied here once: 30 coins become
  // 60, and a second game over after a revive does not make them 120. It comes before
  // UpdateScore_GameOver so that the update sees the doubled coins.
  if (is2XCoinsEnabled) {
    is2XCoinsEnabled = false;
    _ScoreManager::Instance->_Coins *= 2;
  }
  _ScoreManager::Instance->UpdateScore_GameOver();
  StopPowerUps();
  isPlayerDead = true;
  // Has to precede WaitGameOver, which picks its panel by whether the objectives are cleared.
  if (ObjectiveManager* objectives = ObjectiveManager::Instance) objectives->GameOver();
  RunRecording::Ended("gameover");
  WaitGameOver();
}

// The bear's show of a countdown that a quick death cut short belongs to the ended run.
void _GameManager::WaitGameOver() {
  CancelInvoke("SetBearActive");
  ShowGameOverAd();
  PathManager::get->StopGame();
  SetTimeScale(0.0f);
  // Either panel replaces the other, never both. The banner is hidden only with the plain
  // game-over panel.
  if (ObjectivesCleared()) {
    _ShowObjPanel->SetActive(true);
  } else {
    _GameOver->SetActive(true);
    if (auto* ads = Ads()) ads->HideBanner();
  }
  if (turn != nullptr) turn->PathTurnReset();
  PathManager::get->Destroy_All_activePaths();
  _HudMenu->SetActive(false);
  if (auto* body = player->GetComponent<engine::Rigidbody>()) body->useGravity = false;
  // She is put back at the check point while hidden, with her gravity off, so she is not seen to
  // jump there.
  player->transform().SetPosition(_CheckPoint->position());
  player->SetActive(false);
}

void _GameManager::ShowGameOverAd() {
  if (auto* ads = Ads()) ads->ShowIntertititalAds(AdPlacement::OnFailure);
}

// Continues the ended run: unlike a restart, it neither resets the score nor clears the list of
// shown objectives. The scene is put in order first, and time, stopped since the game over, runs
// again only after the path has been moved on.
void _GameManager::RevivePlayer() {
  Sounds().Play_Gameplay_Sound();
  Sounds().Play_ButtonClick_Sound();
  StopPowerUps();
  HideSaveMePanel();
  ResetObjectives();
  ColliderReset(false);
  player->transform().SetPosition(_CheckPoint->position());
  bear->SetActive(false);
  PlaceBearBehindCheckPoint();
  if (Enemy::Instance != nullptr) Enemy::Instance->ResetFallBack();
  if (TutorialManager* tutorial = TutorialManager::Instance) tutorial->StartTutorail();
  HidePowerUpVisuals();
  _HudMenu->SetActive(true);
  HideBannerAndNativeAds();
  // The path she was on goes on past where she fell: its draws depend on its seed alone.
  RunRecording::PathMoved(PathManager::get->ReviveOnPath(_CheckPoint->position().z));
  PathManager::get->speed = kRunSpeed;
  isPlayerDead = false;
  SetTimeScale(1.0f);
  player->SetActive(true);
  // The bear was hidden and placed behind the check point above, and rejoins after the countdown.
  Invoke("SetBearActive", kBearAfterCountdown);
  _GameOver->SetActive(false);
  PathManager::get->StopGame();
  HideSaveMePanel();
  SetTimeScale(1.0f);
  Timer::time->StartTimer();
}

// A scene without objectives clears none.
void _GameManager::ResetObjectives() {
  if (ObjectiveManager* objectives = ObjectiveManager::Instance) objectives->Reset();
}

// A new run's objectives panel lists that run's clears only (a revive keeps the run's).
void _GameManager::ClearShownObjectives() {
  if (ObjectiveManager* objectives = ObjectiveManager::Instance) objectives->ClearShownObjectives();
}

bool _GameManager::ObjectivesCleared() const {
  return ObjectiveManager::Instance != nullptr && ObjectiveManager::Instance->isObjectiveClear;
}

// The pickup handler registers on its first frame; before it no power-up can run.
void _GameManager::StopPowerUps() {
  if (_Player_PickUps::pickUps != nullptr) _Player_PickUps::pickUps->StopMegnet();
}

// The offer's behaviour registers on its first frame; before it there is no panel to hide.
void _GameManager::HideSaveMePanel() {
  if (PlayerSaveMe::instance != nullptr) PlayerSaveMe::instance->_SaveMePanel->SetActive(false);
}

// Begins a new run by way of the loading panel and the offer, like PlayGame. It does not touch the
// time scale, which the game over has left at 0; answering the offer sets it to 1.
void _GameManager::Restart() {
  RunRecording::Started();
  // Counts within one launch: the first restart is logged as Restart_1, the next as Restart_2, and
  // a new launch begins at 1 again.
  count += 1;
  CustomAnalytics::logDesignEvent("Restart_" + std::to_string(count));
  popup2xLoading->SetActive(true);
  _Loading->SetActive(true);
}

// Restarts at once, without the loading wait or the offer, so it does for itself what
// StartRunAfterLoading does after loading.
void _GameManager::RestartCallBackAfterLoading() {
  // The pause menu's Restart ends the run and begins another.
  RunRecording::Ended("restart");
  // The order matters on both sides. Ended reads the old run's score, so it must come before
  // ResetScore below, and Started seeds the new path, so it must come before ReGeneratePath.
  RunRecording::Started();
  _Loading->SetActive(false);
  HideBannerAndNativeAds();
  bear->SetActive(false);
  PlaceBearBehindCheckPoint();
  if (Enemy::Instance != nullptr) Enemy::Instance->ResetFallBack();
  Sounds().Play_Gameplay_Sound();
  Sounds().Play_ButtonClick_Sound();
  StopPowerUps();
  ResetObjectives();
  ClearShownObjectives();
  ColliderReset(false);
  player->transform().SetPosition(_CheckPoint->position());
  if (TutorialManager* tutorial = TutorialManager::Instance) tutorial->StartTutorail();
  HidePowerUpVisuals();
  _HudMenu->SetActive(true);
  _ScoreManager::Instance->ResetScore();
  PathManager::get->ReGeneratePath();
  isPlayerDead = false;
  // The pause left time at 0; without this the bear's delay would not run down.
  SetTimeScale(1.0f);
  player->SetActive(true);
  bear->SetActive(false);
  Invoke("SetBearActive", kBearAfterCountdown);
  _GameOver->SetActive(false);
  Timer::time->RestartWait();
}

// Gives up the run and rebuilds the menu behind the loading panel, which stays up until
// ShowBanner_Menu takes it away.
void _GameManager::ReturnToMainMenu() {
  RunRecording::Ended("menu");
  CancelInvoke("SetBearActive");  // the run is over: its bear and HUD stay hidden
  popup2xLoading->SetActive(false);
  _Loading->SetActive(true);
  _GameOver->SetActive(false);
  if (auto* ads = Ads()) ads->ShowBanner(AdPlacement::LoadingScene1);
  // The delayed call at the end counts scaled time, so a return from the pause menu would
  // otherwise leave the loading panel up.
  SetTimeScale(1.0f);
  PathManager::get->Reset();
  StopPowerUps();
  Sounds().Play_ButtonClick_Sound();
  Sounds().MenuSound();
  PathManager::get->Reset();
  PathManager::get->Destroy_All_activePaths();
  ColliderReset(false);
  player->SetActive(false);
  bear->SetActive(false);
  isPlayerDead = false;
  _GameOver->SetActive(false);
  _MainMenu->SetActive(true);
  _HudMenu->SetActive(false);
  // At scale 1 the loading panel covers the menu for about 4.5 s: 3.5 s here and one more real
  // second in ShowBanner_Menu.
  Invoke("ShowBannerWithDelay", kMenuBannerDelay);
}

void _GameManager::ShowBannerWithDelay() { StartRoutine(ShowBanner_Menu()); }

// Also what removes the loading panel after a return to the menu, so it must run even in a scene
// without an ad manager.
engine::Routine _GameManager::ShowBanner_Menu() {
  co_await engine::WaitRealtime(kMenuBannerWait);
  _Loading->SetActive(false);
  if (auto* ads = Ads()) ads->ShowBanner(AdPlacement::MainMenu);
}

// Does the same as HideNativeAds. The loading panel's delay calls this name, the character
// screen's delay the other.
void _GameManager::HideNativeAd() {
  if (auto* ads = Ads()) ads->HideNativeAds();
}

void _GameManager::HideNativeAds() {
  if (auto* ads = Ads()) ads->HideNativeAds();
}

void _GameManager::HideBannerAndNativeAds() {
  // The manager is fetched once for both calls, so a scene without one logs a single error.
  if (OTAdsManager* ads = Ads()) {
    ads->HideBanner();
    ads->HideNativeAds();
  }
}

void _GameManager::ShowAds() { AdsUtility::showAd(0); }

void _GameManager::WaitForGameExitPanel() { _ExitPanel->SetActive(true); }

void _GameManager::GameExit() { engine::Application().Quit(); }

// Dereferenced without a check: a scene with this manager needs a _SoundManager too.
_SoundManager& _GameManager::Sounds() { return *_SoundManager::Instance; }

void _GameManager::Sound() {
  // The scene may not have laid out the sound button yet; the sound itself still applies.
  if (_SoundImage != nullptr) _SoundImage->sprite = _soundOn ? _SoundOnSprite : _SoundOffSprite;
  // The argument is the reverse of _soundOn: true pauses the sounds, false lets them play.
  Sounds().Pause_Resume_GameplaySounds(!_soundOn);
  engine::GameAudio().SetMasterVolume(_soundOn ? 1.0f : 0.0f);
}

void _GameManager::SetSound(bool on) {
  _soundOn = on;
  engine::Prefs().SetInt(keys::kSoundOn, on ? 1 : 0);
  Sound();
}

// The run ends under the panel; GameOver leaves time stopped.
void _GameManager::ShowRateUsPanel() {
  SetTimeScale(0.0f);
  rateUsPanel->SetActive(true);
  Instance->GameOver();
}

// Opens the rating and nothing more; LikeUsButtonGP goes on to the save-me offer as well.
void _GameManager::LikeUsButton() { AdsUtility::openRateApp(); }

void _GameManager::LikeUsButtonGP() {
  AdsUtility::openRateApp();
  OpenSaveMeOffer();
}

void _GameManager::NotNowBtn() { OpenSaveMeOffer(); }

// The offer stops time again when it opens.
void _GameManager::OpenSaveMeOffer() {
  // ShowRateUsPanel and its GameOver left time at 0, so it is set running before the offer opens.
  SetTimeScale(1.0f);
  if (PlayerSaveMe::instance == nullptr) {
    engine::Log::Error("_GameManager: no PlayerSaveMe to open the save-me offer");
    return;
  }
  PlayerSaveMe::instance->ShowSaveMePanel();
}

void _GameManager::ShowAd() {
  if (auto* ads = Ads()) ads->ShowIntertititalAds(AdPlacement::SelectionScene);
}

void _GameManager::HideMyBanner() {
  if (auto* ads = Ads()) ads->HideBanner();
}

void _GameManager::Show_Hide_MainMenu_Banner(bool show) {
  OTAdsManager* ads = Ads();
  if (ads == nullptr) return;
  if (show) {
    ads->ShowBanner(AdPlacement::MainMenu);
  } else {
    ads->HideBanner();
  }
}

void _GameManager::ShowNativeAdPopUp(engine::GameObject* viewHost, AdPlacement placement) {
  if (auto* view = viewHost->GetComponent<engine::NativeAdView>()) {
    view->SetEnabled(true);
  } else {
    // A host without a view is only logged, and the ad is still asked for.
    engine::Log::Error("_GameManager: native-ad host '" + viewHost->name() + "' has no view");
  }
  if (auto* ads = Ads()) ads->ShowNativeAds(nativeAd_GB_Down, placement);
}

// Differs from Show_Ads_PopUps only in the placement it asks for: Gameplay here, MainMenu there.
void _GameManager::Show_Ads_GP_PopUps(bool show) {
  if (show) {
    ShowNativeAdPopUp(nativeAd_GB_Down, AdPlacement::Gameplay);
  } else {
    HideNativeAds();
  }
}

void _GameManager::Show_Ads_PopUps(bool show) {
  if (show) {
    ShowNativeAdPopUp(nativeAd_GB_Down, AdPlacement::MainMenu);
  } else {
    HideNativeAds();
  }
}

// The character screen's native ad stays a little after the screen closes.
void _GameManager::Show_Ads_PopUpsCharacterSelect(bool show) {
  if (show) {
    Show_Ads_PopUps(true);
  } else {
    Invoke("HideNativeAds", kCharacterSelectNativeHide);
  }
}

// The top host's view is the one switched on, though the ad is asked for in the bottom host.
void _GameManager::Show_Ads_PauseDialogue(bool show) {
  if (!show) {
    // Hides the native ad only. The banner shown with the pause dialogue is taken away by
    // ResumeGame or Resume.
    HideNativeAds();
    return;
  }
  ShowNativeAdPopUp(nativeAd_GB_Top, AdPlacement::OnPause);
  if (auto* ads = Ads()) ads->ShowBanner(AdPlacement::OnPause);
}

void _GameManager::ShowIniterstial(int index) {
  const std::optional<AdPlacement> placement = InterstitialOfIndex(index);
  if (!placement) return;
  if (auto* ads = Ads()) ads->ShowIntertititalAds(*placement);
}

void _GameManager::ShowBanner(int index) {
  const std::optional<AdPlacement> placement = PlacementOfIndex(index);
  if (!placement) return;
  if (auto* ads = Ads()) ads->ShowBanner(*placement);
}

// Undoes the lock that OnFrame put on the menu when the back key was pressed.
void _GameManager::GameNotExit() { mainMenuCanvas->interactable = true; }

// The sense is turned round here: value true means colliders off. Passing true for isRoot lets the
// call work on a runner who is hidden.
void _GameManager::ColliderReset(bool value) { SetCollidersEnabled(*player, !value, true); }

}  // namespace game
