#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/trace.h"

namespace engine {

class GameObject;

// A banner view of the ad-mediation SDK; a default handle refers to none.
struct BannerHandle {
  int id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const BannerHandle&) const = default;
};

// One event of the SDK with parameterless handlers. A handler is known by its owner and its
// name, as a delegate is by its target and method: adding the same pair twice subscribes it
// twice, and Remove takes one of those subscriptions away.
class AdEvent {
 public:
  using Handler = std::function<void()>;

  void Add(const void* owner, std::string name, Handler handler);
  void Remove(const void* owner, std::string_view name);
  // Every subscription of owner, whatever its name (an owner that goes away).
  void RemoveAll(const void* owner);
  int count(const void* owner, std::string_view name) const;
  std::size_t size() const { return handlers_.size(); }

  // Runs the handlers subscribed when it was raised; one added meanwhile waits for the next.
  void Raise() const;

 private:
  struct Entry {
    const void* owner;
    std::string name;
    Handler handler;
  };
  std::vector<Entry> handlers_;
};

// The events of the SDK, raised on the main thread (from the SDK's per-frame update).
struct AdEvents {
  AdEvent initialised;
  AdEvent interstitialClosed;
  AdEvent interstitialClicked;
  AdEvent rewardedShown;
  AdEvent rewardedFailedToShow;
  AdEvent rewardedLoaded;
  AdEvent rewardedFailedToLoad;
  AdEvent rewardedClosed;
  AdEvent rewardedClicked;
  AdEvent rewardedCompleted;
  AdEvent bannerShown;
  AdEvent bannerRefreshed;
  AdEvent bannerFailedToShow;
  AdEvent bannerClicked;
  AdEvent iconClosed;
  AdEvent iconClicked;
  AdEvent iconShown;
  AdEvent iconRefreshed;
  AdEvent iconFailedToShow;
  AdEvent nativeShown;
  AdEvent nativeFailedToShow;
};

// The ad-mediation SDK as the game sees it. Placements are named by the game. Every call is
// written to the trace (kind "ad") before the implementation acts on it; no call waits for an
// advertisement, and results come back as events.
class AdMediation {
 public:
  virtual ~AdMediation() = default;

  // Called before any other; may be called again (a consent answer changed).
  void Initialize(bool userConsent);
  void LoadInterstitial();
  // Shows an interstitial if one is ready, else nothing; returns at once.
  void ShowInterstitial(std::string_view placement);
  void LoadRewardedVideo();
  bool IsRewardedVideoAvailable(std::string_view placement);
  // Completion is reported by events().rewardedCompleted.
  void ShowRewardedVideo(std::string_view placement);
  // A new banner view; not a request to the ad networks, so not traced.
  BannerHandle CreateBanner();
  void ShowBanner(BannerHandle banner, std::string_view placement);
  // Harmless when that view shows nothing.
  void HideBanner(BannerHandle banner);
  // Draws over the placeholder's screen rectangle; the placeholder sits on an interface canvas.
  void ShowNativeAd(GameObject* placeholder, std::string_view placement);
  void HideNativeAd();

  AdEvents& events() { return events_; }
  // Once a frame on the main thread: raises the events that are due.
  virtual void Update() {}

 protected:
  virtual void DoInitialize(bool userConsent) = 0;
  virtual void DoLoadInterstitial() = 0;
  virtual void DoShowInterstitial(std::string_view placement) = 0;
  virtual void DoLoadRewardedVideo() = 0;
  virtual bool DoIsRewardedVideoAvailable(std::string_view placement) = 0;
  virtual void DoShowRewardedVideo(std::string_view placement) = 0;
  virtual BannerHandle DoCreateBanner() = 0;
  virtual void DoShowBanner(BannerHandle banner, std::string_view placement) = 0;
  virtual void DoHideBanner(BannerHandle banner) = 0;
  virtual void DoShowNativeAd(GameObject* placeholder, std::string_view placement) = 0;
  virtual void DoHideNativeAd() = 0;

 private:
  static void TraceCall(std::string_view op, Json fields = Json::object());
  AdEvents events_;
};

}  // namespace engine
