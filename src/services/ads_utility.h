#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "services/rewarded_video_listenrer.h"

namespace game {

enum class BigBannerPosition { Left = 0, Right = 1 };

// The static ad facade: interstitials by placement index, with every third one replaced by
// the cross-promotion interstitial; the rewarded video with a reward callback; the exit
// advertisement; the rate-app link and the feedback e-mail. Its state lives for one launch.
class AdsUtility {
 public:
  static int CPCheck;  // showAd calls since the last cross-promotion interstitial
  static RewardedVideoListenrer* RewardedcallbackObj;  // rewarded when a video completes
  static std::string fullClassName;  // the ad vendor's utility class (configuration)
  static std::optional<std::chrono::system_clock::time_point> Time1ForAds;  // nothing reads it

  // Interstitial by placement index; the third call of every three shows AppExit instead.
  static void showAd(int index);
  static void showBanner();
  static void hideBanner();
  static void showBigBanner(BigBannerPosition position);
  static void hideBigBanner();
  // A rewarded video whose completion rewards callingScript, when it is a
  // RewardedVideoListenrer; without a video, a load request and a toast.
  static void showRewardedVideo(engine::Behaviour* callingScript);
  // Handler of the SDK's rewarded-video-completed event.
  static void internalRewardedComplete();
  static void showExitAd();
  static void openRateApp();
  // Opens a composed mail link. An address that could add recipients or header fields to the
  // link is refused (logged), and nothing opens.
  static void sendFeedbackEmail(std::string supportEmail);
  static std::string MyEscapeURL(std::string_view url);
  static bool isDealayCompleteForAds() { return true; }
  static void setTime1ForAds();
  static void log(std::string_view msg);

  // Whether supportEmail is one plain address (letters, digits, . - _ + and one @ between a
  // name and a domain), safe to put between "mailto:" and "?subject=".
  static bool IsPlainMailAddress(std::string_view supportEmail);

 private:
  // Restores the launch's initial state when a new launch has begun since the last call.
  static void BeginLaunchIfNew();
  static engine::ObjectRef callbackObject_;  // the object of RewardedcallbackObj, while alive
  static std::uint64_t launch_;
};

}  // namespace game
