/*
 * Sends the game's ad requests to the scene's OTAdsManager or straight to the mediation SDK, and
 * opens the store and mail links. The state is static and outlives scenes, so methods that use it
 * first call BeginLaunchIfNew, which resets it when the application's launch number has changed. A
 * rewarded video takes two steps: showRewardedVideo records whom to reward and subscribes the
 * handler, and internalRewardedComplete later rewards through that record.
 */
#include "services/ads_utility.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/sdk/localization.h"
#include "platform/sdk/services.h"
#include "services/ad_placement.h"
#include "services/game_config.h"
#include "services/ot_ads_manager.h"

namespace game {

int AdsUtility::CPCheck = 0;
RewardedVideoListenrer* AdsUtility::RewardedcallbackObj = nullptr;
std::string AdsUtility::fullClassName;
std::optional<std::chrono::system_clock::time_point> AdsUtility::Time1ForAds;
engine::ObjectRef AdsUtility::callbackObject_;
std::uint64_t AdsUtility::launch_ = 0;

namespace {

constexpr int kCrossPromotionEvery = 3;
constexpr const char* kCompletionHandler = "internalRewardedComplete";
constexpr std::string_view kEscaped = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";

// Null, after a log line, when the scene has no manager; callers test for it and skip the ad.
OTAdsManager* Manager() {
  if (OTAdsManager::Instance == nullptr) AdsUtility::log("no OTAdsManager in the scene");
  return OTAdsManager::Instance;
}

// Compares plain ASCII ranges rather than asking the locale, so accented letters are refused
// everywhere alike.
bool IsMailCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_' || c == '+';
}

}  // namespace

void AdsUtility::BeginLaunchIfNew() {
  const std::uint64_t launch = engine::Application().launch();
  if (launch == launch_) return;
  launch_ = launch;
  CPCheck = 0;
  RewardedcallbackObj = nullptr;
  callbackObject_ = engine::ObjectRef();
  Time1ForAds.reset();
  // The class name is filled in only here, so a method that calls the vendor class has to come
  // through this one first.
  fullClassName = GameConfig::Get().vendorUtilityClass;
}

void AdsUtility::showAd(int index) {
  BeginLaunchIfNew();
  // Calls 1 and 2 go to the mediation; call 3 shows the cross-promotion whatever its index and
  // sets the count back to 0, so call 4 counts as 1 again.
  if (++CPCheck == kCrossPromotionEvery) {
    engine::Ads().ShowInterstitial(ToString(AdPlacement::AppExit));
    log("Showing CP");
    CPCheck = 0;
    return;
  }
  const std::optional<AdPlacement> placement = PlacementOfIndex(index);
  // An index without a placement, such as 11 or -1, shows nothing, though the call has already
  // been counted.
  if (placement) {
    if (OTAdsManager* manager = Manager()) manager->ShowIntertititalAds(*placement);
  }
  log("Showing Normal Ad from Mediation.");
}

void AdsUtility::showBanner() {
  if (OTAdsManager* manager = Manager()) manager->ShowBanner(AdPlacement::AppExit);
  log("Call sent for Banner...");
}

void AdsUtility::hideBanner() {
  log("Hiding Banner in Utils.");
  if (OTAdsManager* manager = Manager()) manager->HideBanner();
}

void AdsUtility::showBigBanner(BigBannerPosition) {}

void AdsUtility::hideBigBanner() {
  if (OTAdsManager* manager = Manager()) manager->HideBanner();
}

void AdsUtility::showRewardedVideo(engine::Behaviour* callingScript) {
  BeginLaunchIfNew();
  log("Rewarded Button Clicked... showRewardedVideo");
  engine::AdMediation& ads = engine::Ads();
  if (!ads.IsRewardedVideoAvailable(ToString(AdPlacement::onReward))) {
    ads.LoadRewardedVideo();
    log("Rewarded Button Clicked... NotRewardedVideoAvailable 4");
    engine::Vendor().CallStatic(fullClassName, "showToast",
                                {engine::Words("No Video is Availble, Please Try Later.")});
    return;
  }
  // A null script skips this block and leaves the earlier target in force. A script that is not a
  // listener makes the cast null and clears both fields, so the completed video rewards nobody.
  if (callingScript != nullptr) {
    RewardedcallbackObj = dynamic_cast<RewardedVideoListenrer*>(callingScript);
    // Kept beside the raw pointer, which cannot tell by itself that its object has been destroyed
    // while the video played.
    callbackObject_ = RewardedcallbackObj ? &callingScript->gameObject() : nullptr;
  }
  // Taken off and put back, so that it is subscribed once however often this runs.
  ads.events().rewardedCompleted.Remove(nullptr, kCompletionHandler);
  ads.events().rewardedCompleted.Add(nullptr, kCompletionHandler, &internalRewardedComplete);
  ads.ShowRewardedVideo(ToString(AdPlacement::Default));
}

void AdsUtility::internalRewardedComplete() {
  BeginLaunchIfNew();
  log("Rewarded Video Complete User Shall be rewarded");
  // A target whose object is gone is as good as none.
  if (!callbackObject_) RewardedcallbackObj = nullptr;
  if (RewardedcallbackObj == nullptr) {
    log("Call Back Object is Null, Cant Reward Users. Needs a Fix in Code.");
    return;
  }
  RewardedcallbackObj->RewardedVideoComplete();
  // Asks for the next video now, since showRewardedVideo can only show one that is already
  // available.
  engine::Ads().LoadRewardedVideo();
}

void AdsUtility::showExitAd() {
  BeginLaunchIfNew();
  engine::Vendor().CallStatic(fullClassName, "showExitDialog");
  // Index 0 is AppExit, and this call counts towards the cross-promotion turn like any other
  // showAd call.
  showAd(0);
}

void AdsUtility::openRateApp() {
  std::string base = GameConfig::Get().storeBaseAddress;
  while (!base.empty() && base.back() == '/') base.pop_back();
  engine::App& app = engine::Application();
  app.OpenURL(base + "/store/apps/details?id=" + app.identifier());
}

bool AdsUtility::IsPlainMailAddress(std::string_view supportEmail) {
  const std::size_t at = supportEmail.find('@');
  // The @ may stand at neither end: "@b" has it at 0, and "a@" has it at 1 with a size of 2. An
  // empty address fails on the missing @.
  if (at == std::string_view::npos || at == 0 || at + 1 == supportEmail.size()) return false;
  if (supportEmail.find('@', at + 1) != std::string_view::npos) return false;
  return std::all_of(supportEmail.begin(), supportEmail.end(),
                     [](char c) { return c == '@' || IsMailCharacter(c); });
}

void AdsUtility::sendFeedbackEmail(std::string supportEmail) {
  if (!IsPlainMailAddress(supportEmail)) {
    engine::Log::Warning(fmt::format(
        "AdsUtility: feedback address '{}' refused: not one plain address", supportEmail));
    return;
  }
  engine::App& app = engine::Application();
  const std::string subject =
      MyEscapeURL("Issues With: " + app.productName() + " Platform: " + app.platformName());
  const std::string body = MyEscapeURL("Please Type Your Feedback Below");
  app.OpenURL("mailto:" + supportEmail + "?subject=" + subject + "&body=" + body);
}

// Form-encodes the UTF-8 bytes, then writes the spaces (the only plus signs left) as %20.
std::string AdsUtility::MyEscapeURL(std::string_view url) {
  std::string escaped;
  for (const char c : url) {
    // Plain char may be signed, and a byte such as 0xC3 would then be negative; as unsigned it is
    // 195 and is written as "%c3".
    const auto byte = static_cast<unsigned char>(c);
    if (c == ' ') {
      escaped += "%20";
    } else if (byte < 32 || byte > 126 || kEscaped.find(c) != std::string_view::npos) {
      // A literal plus becomes "%2b" here, so it cannot be mistaken for an encoded space.
      escaped += fmt::format("%{:02x}", byte);
    } else {
      escaped += c;
    }
  }
  return escaped;
}

void AdsUtility::setTime1ForAds() {
  BeginLaunchIfNew();
  Time1ForAds = std::chrono::system_clock::now();
}

void AdsUtility::log(std::string_view msg) {
  engine::Log::Info(fmt::format("AdsUtility: {}", msg));
}

}  // namespace game
