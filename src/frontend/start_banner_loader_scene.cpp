#include "frontend/start_banner_loader_scene.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/sdk/services.h"
#include "progress/settings_keys.h"
#include "services/consent.h"
#include "services/custom_analytics.h"
#include "services/ot_ads_manager.h"

namespace game {

namespace {
constexpr float kFillPerFrame = 0.003f;  // per frame, not per second
constexpr double kReturningPlayerWait = 1.0;
constexpr int kGameScene = 1;
}  // namespace

const engine::OperationTable& StartBannerLoaderScene::operations() const {
  using S = StartBannerLoaderScene;
  static const auto table = engine::OperationTable::Of<S>(
      "StartBannerLoaderScene",
      {{"NextScreen", &S::NextScreen}, {"StartLoadingNextScene", &S::StartLoadingNextScene}});
  return table;
}

void StartBannerLoaderScene::StartAds(bool consent) {
  engine::AdMediation& ads = engine::Ads();
  ads.Initialize(consent);
  ads.LoadInterstitial();
  ads.LoadRewardedVideo();
}

// Only a player who confirmed the popup (stored 1) goes on by herself; every other value waits
// for the popup's OK. A decline given later on the consent screen holds at every start: the
// ads then run without consent until she accepts.
void StartBannerLoaderScene::OnFirstFrame() {
  if (engine::Prefs().GetInt(keys::kGDRPEnable, 0) != 1) return;
  if (gdpr != nullptr) gdpr->SetActive(false);
  StartAds(ConsentInForce() == 2);
  Invoke("StartLoadingNextScene", kReturningPlayerWait);
}

void StartBannerLoaderScene::NextScreen() {
  startFill = false;
  isOnce = true;
  StartAds(true);
  Invoke("StartLoadingNextScene", timeToLoadNextScene);
}

void StartBannerLoaderScene::StartLoadingNextScene() {
  startFill = true;
  if (OTAdsManager* ads = OTAdsManager::Instance) {
    ads->ShowBanner(AdPlacement::LoadingScene1);
    ads->ShowNativeAds(nativeAD_GB, AdPlacement::LoadingScene1);
  }
}

void StartBannerLoaderScene::OnFrame() {
  if (!startFill || !isOnce || fillerImg == nullptr) return;
  if (fillerImg->fillAmount < 1.0f) {
    fillerImg->fillAmount += kFillPerFrame;
    return;
  }
  CustomAnalytics::logDesignEvent("Loading");
  if (OTAdsManager* ads = OTAdsManager::Instance)
    ads->ShowIntertititalAds(AdPlacement::LoadingScene1);
  isOnce = false;
  StartRoutine(LoadScene(kGameScene));
}

engine::Routine StartBannerLoaderScene::LoadScene(int index) {
  co_await engine::NextFrame();
  load_ = engine::LoadSceneAsync(index);
  if (!load_) co_return;
  engine::Log::Info(fmt::format("Pro :{}", load_->progress));
  load_->allowSceneActivation = false;
  while (!load_->isDone) {
    if (load_->progress >= engine::SceneLoader::kHeldProgress) load_->allowSceneActivation = true;
    co_await engine::NextFrame();
  }
}

// Neither the loading banner nor its native ad may outlive the screen.
void StartBannerLoaderScene::OnHidden() {
  if (OTAdsManager* ads = OTAdsManager::Instance) {
    ads->HideBanner();
    ads->HideNativeAds();
  }
}

}  // namespace game
