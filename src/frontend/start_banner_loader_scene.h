#pragma once

#include <memory>

#include "platform/app/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace game {

// The boot screen: waits for the consent popup on a first launch, starts the ad SDK, fills the
// loading bar with a banner and a native ad beside it, shows one interstitial when the bar is
// full and replaces itself with the game scene (build index 1).
class StartBannerLoaderScene : public engine::Behaviour {
 public:
  engine::GameObject* nativeAD_GB = nullptr;  // the native ad's placeholder
  engine::Image* fillerImg = nullptr;         // the bar; its fill amount is the progress
  float timeToLoadNextScene = 2.1f;           // from the popup's OK to the bar's start
  bool startFill = false;
  bool isOnce = true;                  // the bar has not completed yet
  engine::GameObject* gdpr = nullptr;  // the consent popup

  const engine::OperationTable& operations() const override;

  // The popup's OK: starts the ad SDK with consent and, after timeToLoadNextScene, the bar.
  void NextScreen();
  void StartLoadingNextScene();

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnHidden() override;

 private:
  void StartAds(bool consent);
  engine::Routine LoadScene(int index);
  std::shared_ptr<engine::SceneLoad> load_;
};

}  // namespace game
