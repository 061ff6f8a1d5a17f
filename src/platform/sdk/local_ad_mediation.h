#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/sdk/ad_mediation.h"

namespace engine {

// The ad SDK's local stand-in. It has an interstitial and a rewarded video ready, or not, as
// the harness says (--ads, the ads command), whatever is loaded; showing one does not use it
// up. It raises the SDK's events as a real SDK would, a frame or more after the call, timed
// on the engine's real-time clock: a shown interstitial closes after kInterstitialSeconds, a
// shown rewarded video closes (then completes) after kRewardedSeconds, and while it plays the
// game's play time stands still, as behind a real one. What is on screen is kept in screen(),
// which the window draws as placeholder advertisements; headless, the calls are only traced.
class LocalAdMediation : public AdMediation {
 public:
  static constexpr double kInterstitialSeconds = 1.0;
  static constexpr double kRewardedSeconds = 3.0;

  enum class Kind { kInterstitial, kRewarded };

  // What a window would draw now; empty strings where nothing is shown.
  struct Screen {
    std::map<int, std::string> banners;  // banner handle -> placement
    std::string native;                  // placement of the native advertisement
    ObjectRef nativePlaceholder;
    std::string interstitial;   // placement of the interstitial on screen
    std::string rewarded;       // placement of the rewarded video playing
    double rewardedEnds = 0.0;  // real time at which it completes
  };

  void SetReady(Kind kind, bool ready);
  // The player pressed the interstitial's close mark: it closes at the next update, once.
  // Returns whether an interstitial was on screen.
  bool CloseInterstitialNow();
  bool ready(Kind kind) const { return kind == Kind::kInterstitial ? interstitial_ : rewarded_; }
  bool initialised() const { return initialised_; }
  bool consent() const { return consent_; }
  const Screen& screen() const { return screen_; }

  void Update() override;

 protected:
  void DoInitialize(bool userConsent) override;
  void DoLoadInterstitial() override {}
  void DoShowInterstitial(std::string_view placement) override;
  void DoLoadRewardedVideo() override;
  bool DoIsRewardedVideoAvailable(std::string_view) override { return rewarded_; }
  void DoShowRewardedVideo(std::string_view placement) override;
  BannerHandle DoCreateBanner() override { return {++lastBanner_}; }
  void DoShowBanner(BannerHandle banner, std::string_view placement) override;
  void DoHideBanner(BannerHandle banner) override { screen_.banners.erase(banner.id); }
  void DoShowNativeAd(GameObject* placeholder, std::string_view placement) override;
  void DoHideNativeAd() override;

 private:
  using EventField = AdEvent AdEvents::*;
  // An event due at a real time, with a change of screen made just before it is raised.
  struct Pending {
    double due;
    std::uint64_t sequence;
    EventField event;
    void (LocalAdMediation::*before)();
  };
  void RaiseAfter(double seconds, EventField event, void (LocalAdMediation::*before)() = nullptr);
  void CloseInterstitial() { screen_.interstitial.clear(); }
  void EndRewarded();
  void WarnIfNotInitialised();

  bool interstitial_ = true;
  bool rewarded_ = true;
  bool initialised_ = false;
  bool consent_ = false;
  bool warnedUninitialised_ = false;
  int lastBanner_ = 0;
  Screen screen_;
  std::vector<Pending> pending_;
  std::uint64_t nextSequence_ = 1;
};

}  // namespace engine
