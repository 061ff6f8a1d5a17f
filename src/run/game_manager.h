#pragma once

#include <cstdint>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/widgets.h"
#include "progress/settings_keys.h"
#include "services/ad_placement.h"

namespace game {

class PathTurn;

// The run manager: sequences the life of a run (menu, loading offer, countdown, play, pause,
// game over, restart, return to the menu) by showing and hiding panels, switching the time
// scale between 0 and 1 and driving the path. There is no run-state enumeration: the state is
// the combination of the shown panels, the time scale, the path speed and isPlayerDead.
class _GameManager : public engine::Behaviour {
 public:
  static _GameManager* Instance;
  static int CURRMODE;           // purpose of the rewarded video being shown
  static int FREECOINS;          // purpose code: free coins
  static int CONTINIOUS;         // purpose code: revive
  static int count;              // Restart calls since launch
  static bool is2XCoinsEnabled;  // the double-coins offer was taken
  static constexpr std::string_view RATEUS = keys::kRATEUS;
  static constexpr double kLoadingWait = 5.0;  // real seconds on the loading panel before a run

  engine::GameObject* nativeAd_GB_Top = nullptr;   // native-ad host, top of the screen
  engine::GameObject* nativeAd_GB_Down = nullptr;  // native-ad host, bottom of the screen
  engine::GameObject* _Loading = nullptr;
  engine::GameObject* _MainMenu = nullptr;
  engine::GameObject* _GameOver = nullptr;
  engine::GameObject* _HudMenu = nullptr;
  engine::GameObject* _ExitPanel = nullptr;
  engine::GameObject* _ShowObjPanel = nullptr;  // game over with the objectives cleared
  engine::GameObject* rateUsPanel = nullptr;
  engine::GameObject* player = nullptr;      // the runner
  engine::GameObject* bear = nullptr;        // the chaser; found by tag when left empty
  PathTurn* turn = nullptr;                  // the scene's path turns, found at creation
  engine::Transform* _CheckPoint = nullptr;  // start point of a run
  engine::Transform* _CoinPickup = nullptr;  // pickups fly here under the magnet
  engine::CanvasGroup* mainMenuCanvas = nullptr;
  bool Magnetpick = false;       // the magnet power-up is active
  bool deersRun = false;         // a herd has started running
  bool playerSaveCheck = false;  // revive request polled by the save-me offer
  bool isPlayerDead = false;     // the run has ended in a game over
  engine::GameObject* shieldVisual = nullptr;
  engine::GameObject* magnetBar = nullptr;
  engine::GameObject* MagnetWall = nullptr;
  engine::Behaviour* PlayerInput = nullptr;  // disabled until the first run starts
  bool playerDied = false;                   // the death animation was triggered
  bool _soundOn = true;
  engine::Image* _SoundImage = nullptr;     // the sound button's image
  std::string _SoundOnSprite = "sound_on";  // sprite of the sound button while sound is on
  std::string _SoundOffSprite = "sound_off";
  engine::GameObject* popup2xLoading = nullptr;    // the double-coins offer
  engine::GameObject* nativeAdMidScene = nullptr;  // native-ad host of the loading panel

  const engine::OperationTable& operations() const override;

  // Entry points of the interface.
  void PlayGame();
  void NoButtononLoadingFinal();
  void PlayRewardedVideo2X();
  void onNoButtonClicked();
  void PauseGame();
  void ResumeGame();
  void Resume();
  void Restart();
  void RestartCallBackAfterLoading();
  void ReturnToMainMenu();
  // Called by other behaviours.
  void GameOver();
  void RevivePlayer();
  void ShowBannerWithDelay();
  // Delayed-call targets.
  void SetBearActive();
  void HideNativeAd();
  void HideNativeAds();
  void ShowAds();
  void WaitForGameExitPanel();
  // Menu controls.
  void GameExit();
  void GameNotExit();
  // Applies _soundOn: the button's sprite, music and effects unmuted (or muted) and the master
  // volume. Leaves _soundOn as it is.
  void Sound();
  // The sound control's entry: stores the new state, then applies it.
  void SetSound(bool on);
  // Rate us.
  void ShowRateUsPanel();
  void LikeUsButton();
  void LikeUsButtonGP();
  void NotNowBtn();
  // Ad cues of the menu controls.
  void ShowAd();
  void HideMyBanner();
  void Show_Hide_MainMenu_Banner(bool show);
  void Show_Ads_GP_PopUps(bool show);
  void Show_Ads_PopUps(bool show);
  void Show_Ads_PopUpsCharacterSelect(bool show);
  void Show_Ads_PauseDialogue(bool show);
  // Interstitial or banner at the placement of a placement index; other indexes do nothing.
  void ShowIniterstial(int index);
  void ShowBanner(int index);
  // Controls bound to these expect nothing of the run manager.
  void SettingsButtonOnPress() {}
  void SetIDleButton() {}
  void MoreAppsButton() {}
  void ShowMainMenuAds() {}
  void StoreBtnAd() {}
  void ShowLoading_Ads_After_CharacterSelection(bool) {}
  // True disables every collider of the runner and her shown children; false enables them.
  void ColliderReset(bool value);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  // Every frame: the back key in the main menu.
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  engine::Routine disableLoading();
  // Real seconds that the path takes to build all its chunks.
  static double PathBuildTime();
  engine::Routine ShowBanner_Menu();
  void StartRunAfterLoading();
  void WaitGameOver();
  void ShowGameOverAd();
  void ShowNativeAdOnLoading();
  void ShowLoadingAds();
  void HideBannerAndNativeAds();
  // Enables viewHost's native-ad view, then asks for a native ad in nativeAd_GB_Down.
  void ShowNativeAdPopUp(engine::GameObject* viewHost, AdPlacement placement);
  void OpenSaveMeOffer();
  static void BeginLaunchIfNew();
  void PlaceBearBehindCheckPoint();
  void HidePowerUpVisuals();
  void HideSaveMePanel();
  void StopPowerUps();
  void ResetObjectives();
  void ClearShownObjectives();
  bool ObjectivesCleared() const;
  void SetTimeScale(float scale);
  static class _SoundManager& Sounds();

  static std::uint64_t launch_;         // the launch the static fields belong to
  bool pathBuiltUnderLoading_ = false;  // the loading wait has started this run's path
};

}  // namespace game
