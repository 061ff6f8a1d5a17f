/*
 * Passes the game's advertisement requests to the mediation SDK and listens to the SDK's events.
 * Creation publishes the manager and subscribes its handlers, becoming active makes the banner
 * views, and destruction takes the handlers off again. The shows turn the placement into text for
 * the SDK. Banner and native shows hide the earlier advertisement first, and a closed interstitial
 * leads to the next load.
 */
#include "services/ot_ads_manager.h"

#include <array>
#include <string>

#include "platform/core/log.h"
#include "platform/sdk/services.h"

namespace game {

OTAdsManager* OTAdsManager::Instance = nullptr;

namespace {

using engine::AdEvents;

// Pairs an event, given as a pointer to a member of AdEvents, with the handler name to log. One
// list can then serve both subscribing and unsubscribing.
struct Wiring {
  engine::AdEvent AdEvents::*event;
  const char* handler;
};

// Every handler but onInterstitialAdClosed only writes a debug line naming itself. The clicked
// event of the rewarded video goes to the shown handler.
constexpr std::array<Wiring, 20> kLogOnly{{
    {&AdEvents::initialised, "onAdsInitialized"},
    {&AdEvents::interstitialClicked, "onInterstitialAdClicked"},
    {&AdEvents::rewardedShown, "onRewardedVideoAdShown"},
    {&AdEvents::rewardedFailedToShow, "onRewardedVideoAdFailToShow"},
    {&AdEvents::rewardedLoaded, "onRewardedVideoAdLoaded"},
    {&AdEvents::rewardedFailedToLoad, "onRewardedVideoAdFailToLoad"},
    {&AdEvents::rewardedClosed, "onRewardedVideoAdClosed"},
    {&AdEvents::rewardedClicked, "onRewardedVideoAdShown"},
    {&AdEvents::rewardedCompleted, "onRewardedVideoCompleted"},
    {&AdEvents::bannerShown, "onBannerAdShown"},
    {&AdEvents::bannerRefreshed, "onBannerAdRefresh"},
    {&AdEvents::bannerFailedToShow, "onBannerAdFailToShow"},
    {&AdEvents::bannerClicked, "onBannerAdClick"},
    {&AdEvents::iconClosed, "didCloseIconAd"},
    {&AdEvents::iconClicked, "didClickIconAd"},
    {&AdEvents::iconShown, "didDisplayIconAd"},
    {&AdEvents::iconRefreshed, "didRefreshIconAd"},
    {&AdEvents::iconFailedToShow, "didFailedToLoadIconAd"},
    {&AdEvents::nativeShown, "onNativeAdLoaded"},
    {&AdEvents::nativeFailedToShow, "onNativeAdFailedToLoad"},
}};

void LogHandler(const std::string& handler) { engine::Log::Info("OTAdsManager: " + handler); }

}  // namespace

const engine::OperationTable& OTAdsManager::operations() const {
  using M = OTAdsManager;
  static const auto table =
      engine::OperationTable::Of<M>("OTAdsManager",
                                    {{"HideBanner", &M::HideBanner},
                                     {"HideNativeAds", &M::HideNativeAds},
                                     {"LoadRewardedVideoAd", &M::LoadRewardedVideoAd}},
                                    [] { return Instance; });
  return table;
}

void OTAdsManager::OnCreate() {
  // A newer manager replaces the older one here without destroying it.
  Instance = this;
  SetupEvents();
}

void OTAdsManager::OnShown() { CreateMissingBanners(); }

// The SDK outlives the scene: a handler left behind would reach a destroyed manager.
void OTAdsManager::OnDestroyed() {
  // If a newer manager has already taken Instance, the end of the old one must leave that pointer
  // alone.
  if (Instance == this) Instance = nullptr;
  AdEvents& events = engine::Ads().events();
  events.interstitialClosed.RemoveAll(this);
  // Walks the same list as SetupEvents, so a log-only event added there is also removed here. The
  // key is this, which leaves other subscribers' handlers in place.
  for (const Wiring& w : kLogOnly) (events.*w.event).RemoveAll(this);
}

void OTAdsManager::SetupEvents() {
  AdEvents& events = engine::Ads().events();
  events.interstitialClosed.Add(this, "onInterstitialAdClosed",
                                [this] { onInterstitialAdClosed(); });
  for (const Wiring& w : kLogOnly) {
    // The lambda keeps its own copy of the name, as it runs long after this loop has ended.
    const std::string handler = w.handler;
    (events.*w.event).Add(this, handler, [handler] { LogHandler(handler); });
  }
}

void OTAdsManager::onInterstitialAdClosed() {
  // Asks for the next interstitial as soon as one closes, which gives it time to load before the
  // following show.
  engine::Ads().LoadInterstitial();
  LogHandler("onInterstitialAdClosed");
}

// Views are made only where missing, so that a banner shown through an old view can still be
// hidden after the manager is enabled again.
void OTAdsManager::CreateMissingBanners() {
  if (!bannerView) bannerView = engine::Ads().CreateBanner();
  if (!bannerViewSecond) bannerViewSecond = engine::Ads().CreateBanner();
}

void OTAdsManager::ShowBanner(AdPlacement plName) {
  // Hides both views, not just the other one, and also makes bannerView if it is still missing, so
  // the show below has a view to work with.
  HideBanner();
  engine::Ads().ShowBanner(bannerView, ToString(plName));
}

void OTAdsManager::ShowBigBanner(AdPlacement plName) {
  // The standard banner may be on screen, so it has to go before the big one appears in the second
  // view.
  HideBanner();
  engine::Ads().ShowBanner(bannerViewSecond, ToString(plName));
}

void OTAdsManager::HideBanner() {
  // A caller may get here before OnShown has run, so the views are made before their handles are
  // used.
  CreateMissingBanners();
  engine::Ads().HideBanner(bannerView);
  engine::Ads().HideBanner(bannerViewSecond);
}

void OTAdsManager::ShowNativeAds(engine::GameObject* nativeObject, AdPlacement plName) {
  HideNativeAds();
  engine::Ads().ShowNativeAd(nativeObject, ToString(plName));
}

void OTAdsManager::HideNativeAds() { engine::Ads().HideNativeAd(); }

void OTAdsManager::ShowIntertititalAds(AdPlacement plName) {
  engine::Ads().LoadInterstitial();
  engine::Ads().ShowInterstitial(ToString(plName));
}

void OTAdsManager::ShowRewardedVideoAd(AdPlacement plName) {
  // When no video is available this call shows nothing. It only starts a load, and nothing here
  // shows the video once it arrives, so the player has to ask again.
  if (engine::Ads().IsRewardedVideoAvailable(ToString(plName))) {
    engine::Ads().ShowRewardedVideo(ToString(plName));
  } else {
    engine::Ads().LoadRewardedVideo();
  }
}

void OTAdsManager::LoadRewardedVideoAd() { engine::Ads().LoadRewardedVideo(); }

void OTAdsManager::ShowIconAds(engine::GameObject*, int) {}

void OTAdsManager::HideIconAds(engine::GameObject*, int) {}

}  // namespace game
