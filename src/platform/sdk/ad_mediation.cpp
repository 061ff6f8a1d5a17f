/*
 * Keeps the subscriptions behind the SDK's events and puts a trace record in front of the calls to
 * the provider. The public methods of AdMediation are thin: they write the record through
 * TraceCall, then hand the same arguments to the matching Do method of the subclass. CreateBanner
 * only forwards. AdEvent keeps its subscriptions in one list in the order they were added, which
 * is also the order Raise runs them in.
 */
#include "platform/sdk/ad_mediation.h"

#include <algorithm>

#include "platform/core/runtime.h"

namespace engine {

void AdEvent::Add(const void* owner, std::string name, Handler handler) {
  handlers_.push_back({owner, std::move(name), std::move(handler)});
}

void AdEvent::Remove(const void* owner, std::string_view name) {
  // Searched from the newest, so of two equal subscriptions the later one goes and the earlier
  // keeps its turn.
  for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
    if (it->owner == owner && it->name == name) {
      // A reverse iterator's base() lies one element after the one it refers to, hence the step
      // first: for the last of three entries, it.base() is end() and std::next(it).base() is index
      // 2.
      handlers_.erase(std::next(it).base());
      return;
    }
  }
}

void AdEvent::RemoveAll(const void* owner) {
  std::erase_if(handlers_, [owner](const Entry& e) { return e.owner == owner; });
}

int AdEvent::count(const void* owner, std::string_view name) const {
  return static_cast<int>(std::count_if(handlers_.begin(), handlers_.end(), [&](const Entry& e) {
    return e.owner == owner && e.name == name;
  }));
}

void AdEvent::Raise() const {
  // A handler may add or remove subscriptions while it runs, which would invalidate a loop over
  // handlers_ itself. One removed during the round still runs in it.
  const std::vector<Entry> handlers = handlers_;
  for (const Entry& entry : handlers) entry.handler();
}

void AdMediation::TraceCall(std::string_view op, Json fields) {
  // Without a Runtime there is no trace to write to; the caller still goes on to its Do method.
  if (!Runtime::Exists()) return;
  Json record = {{"op", op}};
  for (const auto& [key, value] : fields.items()) record[key] = value;
  Runtime::Get().trace().Emit("ad", record);
}

void AdMediation::Initialize(bool userConsent) {
  TraceCall("init", {{"consent", userConsent}});
  DoInitialize(userConsent);
}

void AdMediation::LoadInterstitial() {
  TraceCall("loadInterstitial");
  DoLoadInterstitial();
}

void AdMediation::ShowInterstitial(std::string_view placement) {
  TraceCall("showInterstitial", {{"placement", placement}});
  DoShowInterstitial(placement);
}

void AdMediation::LoadRewardedVideo() {
  TraceCall("loadRewarded");
  DoLoadRewardedVideo();
}

bool AdMediation::IsRewardedVideoAvailable(std::string_view placement) {
  TraceCall("isRewardedAvailable", {{"placement", placement}});
  return DoIsRewardedVideoAvailable(placement);
}

void AdMediation::ShowRewardedVideo(std::string_view placement) {
  TraceCall("showRewarded", {{"placement", placement}});
  DoShowRewardedVideo(placement);
}

BannerHandle AdMediation::CreateBanner() { return DoCreateBanner(); }

void AdMediation::ShowBanner(BannerHandle banner, std::string_view placement) {
  TraceCall("showBanner", {{"placement", placement}, {"handle", banner.id}});
  DoShowBanner(banner, placement);
}

void AdMediation::HideBanner(BannerHandle banner) {
  TraceCall("hideBanner", {{"handle", banner.id}});
  DoHideBanner(banner);
}

void AdMediation::ShowNativeAd(GameObject* placeholder, std::string_view placement) {
  TraceCall("showNative", {{"placement", placement}});
  DoShowNativeAd(placeholder, placement);
}

void AdMediation::HideNativeAd() {
  TraceCall("hideNative");
  DoHideNativeAd();
}

}  // namespace engine
