/*
 * Drives the menu's start-up from the frame hook, and opens store pages and ads from its buttons.
 * OnFrame fills the slider, asks for an interstitial past the middle and, once the slider is full,
 * hands over to a routine that waits, may show the banner and hides the cover. The flags once and
 * check keep the request and the routine from being repeated. A second behaviour hides the native
 * ad while its panel is shown and asks for it again afterwards.
 */
#include "frontend/main_menu_script.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/sdk/services.h"
#include "progress/settings_keys.h"
#include "run/game_manager.h"
#include "services/ad_placement.h"
#include "services/ads_utility.h"
#include "services/game_config.h"
#include "services/ot_ads_manager.h"

namespace game {

namespace {
// At 60 frames a second this adds about 0.0042 a frame.
constexpr float kSliderPerSecond = 0.25f;  // full in 4 s
constexpr double kStartUpWait = 4.0;       // real time
constexpr double kHomeEventDelay = 2.5;
}  // namespace

const engine::OperationTable& MainMenuScript::operations() const {
  using M = MainMenuScript;
  static const auto table =
      engine::OperationTable::Of<M>("MainMenuScript", {{"StartGameCallBack", &M::StartGameCallBack},
                                                       {"FireHomeEvent", &M::FireHomeEvent},
                                                       {"SiblingGameOne", &M::SiblingGameOne},
                                                       {"SiblingGameTwo", &M::SiblingGameTwo},
                                                       {"SiblingGameThree", &M::SiblingGameThree},
                                                       {"AdCaller", &M::AdCaller}});
  return table;
}

void MainMenuScript::OnFirstFrame() {
  // The slider advances by game time, so a time scale still at 0 would keep it from filling.
  engine::GameTime().SetTimeScale(1.0f);
  if (StartBG != nullptr) StartBG->SetActive(false);
}

void MainMenuScript::OnFrame() {
  if (slider == nullptr) return;
  if (slider->value > 0.5f && !once) {
    // Set even when there is no ads manager, so a missed request is not tried again.
    once = true;
    if (OTAdsManager* ads = OTAdsManager::Instance) ads->ShowIntertititalAds(AdPlacement::MainMenu);
  }
  if (!check) return;
  if (slider->value < 1.0f) {
    slider->value += engine::GameTime().deltaTime() * kSliderPerSecond;
  } else {
    // Reached on the frame after the one that filled the slider to 1 or just past it.
    StartRoutine(Bhai_Shuru_B_Kr_Lo());
  }
}

engine::Routine MainMenuScript::Bhai_Shuru_B_Kr_Lo() {
  // Cleared before the first wait: the slider stays full, and OnFrame would otherwise start
  // another routine on the following frames.
  check = false;
  co_await engine::WaitRealtime(kStartUpWait);
  // A missing key reads as 0 and means no banner; the cover below is hidden either way.
  if (engine::Prefs().GetInt(keys::kGDRPEnable, 0) != 0) {
    if (_GameManager* gm = _GameManager::Instance) gm->ShowBannerWithDelay();
  }
  if (StartBG != nullptr) StartBG->SetActive(false);
}

void MainMenuScript::StartGameCallBack() { Invoke("FireHomeEvent", kHomeEventDelay); }

void MainMenuScript::FireHomeEvent() {}

void MainMenuScript::OpenSibling(std::size_t which) {
  const GameConfig& config = GameConfig::Get();
  // The index counts from 0 and the warning from 1: with two configured ids, OpenSibling(2)
  // reports sibling game 3.
  if (which >= config.siblingGameIds.size()) {
    engine::Log::Warning(
        fmt::format("MainMenuScript: no sibling game {} in the configuration", which + 1));
    return;
  }
  engine::Application().OpenURL(config.StorePage(config.siblingGameIds[which]));
}

void MainMenuScript::SiblingGameOne() { OpenSibling(0); }
void MainMenuScript::SiblingGameTwo() { OpenSibling(1); }
void MainMenuScript::SiblingGameThree() { OpenSibling(2); }

void MainMenuScript::AdCaller() { AdsUtility::showAd(1); }

const engine::OperationTable& MoreGamesCrossPromoManager::operations() const {
  using M = MoreGamesCrossPromoManager;
  static const auto table = engine::OperationTable::Of<M>(
      "MoreGamesCrossPromoManager",
      {{"OnCrossPromoMoreGameAdBtnClick", &M::OnCrossPromoMoreGameAdBtnClick}});
  return table;
}

void MoreGamesCrossPromoManager::OnShown() {
  // Without a placeholder the ad is left alone, here and in OnHidden.
  if (NativeAdGameObjToDisableAndEnable == nullptr) return;
  NativeAdGameObjToDisableAndEnable->SetActive(false);
  if (OTAdsManager* ads = OTAdsManager::Instance) ads->HideNativeAds();
}

// The placeholder stays hidden: the SDK draws over its rectangle.
void MoreGamesCrossPromoManager::OnHidden() {
  if (NativeAdGameObjToDisableAndEnable == nullptr) return;
  NativeAdGameObjToDisableAndEnable->SetActive(false);
  const auto placement = PlacementOfIndex(IndexOfNativeAdGameObjToDisableAndEnable);
  // An index that matches no placement leaves the ad hidden.
  if (!placement) return;
  engine::Ads().ShowNativeAd(NativeAdGameObjToDisableAndEnable, ToString(*placement));
}

void MoreGamesCrossPromoManager::OnCrossPromoMoreGameAdBtnClick(std::string linkToGo) {
  engine::Application().OpenURL(linkToGo);
}

}  // namespace game
