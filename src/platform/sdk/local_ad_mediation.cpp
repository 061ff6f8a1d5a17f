/*
 * Plays the part of an ad network without showing real ads. A show call records its placement in
 * screen_ at once, while the events it causes go through RaiseAfter into pending_ and are raised
 * by a later Update. A queued event may carry a member function that changes the screen just
 * before the event is raised, which is how interstitials and rewarded videos end. Nothing finishes
 * unless Update keeps being called.
 */
#include "platform/sdk/local_ad_mediation.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace engine {

namespace {
double RealNow() { return Runtime::Exists() ? Runtime::Get().time().realtime() : 0.0; }

// A rewarded video takes the whole screen: the game waits behind it, its play time standing.
void SetGameCovered(bool covered) {
  // Due times are taken from the real-time clock because play time stands still here; measured in
  // play time, the end of the video would not come.
  if (Runtime::Exists()) Runtime::Get().time().SetCovered(covered);
}
}  // namespace

// Runs just before rewardedClosed is raised, so a handler of that event finds play time running
// again and can start another video.
void LocalAdMediation::EndRewarded() {
  screen_.rewarded.clear();
  SetGameCovered(false);
}

void LocalAdMediation::SetReady(Kind kind, bool ready) {
  (kind == Kind::kInterstitial ? interstitial_ : rewarded_) = ready;
}

bool LocalAdMediation::CloseInterstitialNow() {
  if (screen_.interstitial.empty()) return false;
  const double now = RealNow();
  for (Pending& p : pending_) {
    // Brings the queued close forward instead of raising it here; min keeps one that is already
    // overdue from being put back.
    if (p.event == &AdEvents::interstitialClosed) p.due = std::min(p.due, now);
  }
  return true;
}

void LocalAdMediation::RaiseAfter(double seconds, EventField event,
                                  void (LocalAdMediation::*before)()) {
  pending_.push_back({RealNow() + seconds, nextSequence_++, event, before});
}

// Raises, in due order, the events that were due when this update began; events queued by
// their handlers wait for a later update.
void LocalAdMediation::Update() {
  const double now = RealNow();
  std::vector<Pending> due;
  // Due entries leave pending_ before a handler runs, so a handler may queue more without
  // disturbing the loop below.
  std::erase_if(pending_, [&](const Pending& p) {
    if (p.due > now) return false;
    due.push_back(p);
    return true;
  });
  // Equal due times fall back on the order of queuing: a video shown at 10.0 has its close and its
  // completion both due at 13.0, and the close has the lower sequence.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
  });
  for (const Pending& p : due) {
    if (p.before != nullptr) (this->*p.before)();
    (events().*p.event).Raise();
  }
}

// A game started without the boot scene never initialises; the stand-in serves it anyway.
void LocalAdMediation::WarnIfNotInitialised() {
  if (initialised_ || warnedUninitialised_) return;
  warnedUninitialised_ = true;
  Log::Info("ad stand-in: called before initialise; serving anyway");
}

void LocalAdMediation::DoInitialize(bool userConsent) {
  initialised_ = true;
  consent_ = userConsent;
  RaiseAfter(0.0, &AdEvents::initialised);
}

void LocalAdMediation::DoShowInterstitial(std::string_view placement) {
  WarnIfNotInitialised();
  if (!interstitial_ || !screen_.interstitial.empty()) {
    Log::Info(interstitial_ ? "ad stand-in: an interstitial is already on screen"
                            : "ad stand-in: no interstitial ready");
    // A refused interstitial raises no event, unlike a refused rewarded video.
    return;
  }
  screen_.interstitial = std::string(placement);
  Log::Info(fmt::format("ad stand-in: interstitial at {} on screen", placement));
  RaiseAfter(kInterstitialSeconds, &AdEvents::interstitialClosed,
             &LocalAdMediation::CloseInterstitial);
}

void LocalAdMediation::DoLoadRewardedVideo() {
  // The outcome is fixed by the flag at the time of the call, even if SetReady changes it before
  // Update.
  RaiseAfter(0.0, rewarded_ ? &AdEvents::rewardedLoaded : &AdEvents::rewardedFailedToLoad);
}

void LocalAdMediation::DoShowRewardedVideo(std::string_view placement) {
  WarnIfNotInitialised();
  if (!rewarded_ || !screen_.rewarded.empty()) {
    RaiseAfter(0.0, &AdEvents::rewardedFailedToShow);
    return;
  }
  screen_.rewarded = std::string(placement);
  // Kept for display; the queued rewardedClosed entry is what ends the video.
  screen_.rewardedEnds = RealNow() + kRewardedSeconds;
  SetGameCovered(true);
  Log::Info(fmt::format("ad stand-in: rewarded video at {} playing", placement));
  RaiseAfter(0.0, &AdEvents::rewardedShown);
  // The video closes, then the reward is paid, as a network does.
  RaiseAfter(kRewardedSeconds, &AdEvents::rewardedClosed, &LocalAdMediation::EndRewarded);
  RaiseAfter(kRewardedSeconds, &AdEvents::rewardedCompleted);
}

void LocalAdMediation::DoShowBanner(BannerHandle banner, std::string_view placement) {
  WarnIfNotInitialised();
  if (!banner) {
    RaiseAfter(0.0, &AdEvents::bannerFailedToShow);
    return;
  }
  screen_.banners[banner.id] = std::string(placement);
  RaiseAfter(0.0, &AdEvents::bannerShown);
}

void LocalAdMediation::DoShowNativeAd(GameObject* placeholder, std::string_view placement) {
  WarnIfNotInitialised();
  if (placeholder == nullptr) {
    RaiseAfter(0.0, &AdEvents::nativeFailedToShow);
    return;
  }
  // There is one native slot, so a second show replaces the first.
  screen_.native = std::string(placement);
  screen_.nativePlaceholder = placeholder;
  RaiseAfter(0.0, &AdEvents::nativeShown);
}

void LocalAdMediation::DoHideNativeAd() {
  screen_.native.clear();
  screen_.nativePlaceholder = ObjectRef();
}

}  // namespace engine
