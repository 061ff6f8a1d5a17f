#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/sdk/ad_mediation.h"
#include "services/ad_placement.h"

namespace game {

// The scene's door to the ad-mediation SDK: subscribes to its events, owns the two banner
// views and shows and hides advertisements by placement. At most one banner is on screen:
// every banner show first hides both views.
class OTAdsManager : public engine::Behaviour {
 public:
  static OTAdsManager* Instance;  // the most recently created manager

  engine::BannerHandle bannerView;        // the standard banner
  engine::BannerHandle bannerViewSecond;  // the second banner, for the big banner

  const engine::OperationTable& operations() const override;

  // Subscribes the handlers of the SDK's events (on creation).
  void SetupEvents();
  void ShowBanner(AdPlacement plName);
  void ShowBigBanner(AdPlacement plName);
  // Creates any missing banner view, then hides both.
  void HideBanner();
  void ShowNativeAds(engine::GameObject* nativeObject, AdPlacement plName);
  void HideNativeAds();
  // Loads, then shows, in the same call: a show finds an interstitial only if one is ready.
  void ShowIntertititalAds(AdPlacement plName);
  // Shows one when the SDK has one available for plName, else asks it to load one.
  void ShowRewardedVideoAd(AdPlacement plName);
  void LoadRewardedVideoAd();
  void ShowIconAds(engine::GameObject* object, int index);
  void HideIconAds(engine::GameObject* object, int index);

 protected:
  // Once, at creation: becomes Instance and subscribes to the SDK's events.
  void OnCreate() override;
  // Whenever it becomes active and enabled (first at creation): makes the missing banner views.
  void OnShown() override;
  // Once: leaves Instance and takes its handlers off the SDK's events.
  void OnDestroyed() override;

 private:
  void CreateMissingBanners();
  void onInterstitialAdClosed();
};

}  // namespace game
