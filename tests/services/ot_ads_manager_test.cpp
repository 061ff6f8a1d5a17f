#include "services/ot_ads_manager.h"

#include <map>
#include <string>

#include "services/ads_fixture.h"
#include "services/ads_utility.h"

namespace game {
namespace {

class OTAdsManagerTest : public testing::AdsFixture {};

TEST_F(OTAdsManagerTest, BannerShowsLeaveOneBannerOnScreen) {
  manager->ShowBanner(AdPlacement::MainMenu);
  manager->ShowBanner(AdPlacement::OnPause);
  // The whole map is compared, so a banner left over from an earlier call fails the test.
  // ShowBanner fills key 1 and ShowBigBanner key 2, and each must clear the other's.
  EXPECT_EQ(standIn().screen().banners, (std::map<int, std::string>{{1, "OnPause"}}));
  manager->ShowBigBanner(AdPlacement::AppExit);
  EXPECT_EQ(standIn().screen().banners, (std::map<int, std::string>{{2, "AppExit"}}));
  // Enabled again, the manager keeps its views, so it can still hide the banner it showed.
  managerObject->SetActive(false);
  managerObject->SetActive(true);
  manager->ShowBanner(AdPlacement::LoadingScene1);
  EXPECT_EQ(standIn().screen().banners, (std::map<int, std::string>{{1, "LoadingScene1"}}));
  AdsUtility::hideBanner();
  EXPECT_TRUE(standIn().screen().banners.empty());
}

TEST_F(OTAdsManagerTest, InterstitialIsLoadedThenShownAndReloadedWhenClosed) {
  manager->ShowIntertititalAds(AdPlacement::SelectionScene);
  // The extra tenth of a second carries the ad past its end, since the reload follows the close.
  Tick(engine::LocalAdMediation::kInterstitialSeconds + 0.1);
  EXPECT_EQ(AdCalls(),
            (std::vector<std::string>{"loadInterstitial", "showInterstitial SelectionScene",
                                      "loadInterstitial"}));
  EXPECT_TRUE(sink.Logged({"OTAdsManager: onInterstitialAdClosed"}));
}

TEST_F(OTAdsManagerTest, DestroyedManagerLeavesTheSdkEvents) {
  // The count of one beforehand proves that the empty lists below come from the manager leaving.
  EXPECT_EQ(standIn().events().interstitialClosed.count(manager, "onInterstitialAdClosed"), 1);
  scene().Destroy(*managerObject);
  Frames(1);
  EXPECT_EQ(OTAdsManager::Instance, nullptr);
  EXPECT_EQ(standIn().events().interstitialClosed.size(), 0u);
  EXPECT_EQ(standIn().events().rewardedClicked.size(), 0u);
  standIn().ShowInterstitial("OnPause");
  Tick(engine::LocalAdMediation::kInterstitialSeconds + 0.1);
  EXPECT_EQ(Count("loadInterstitial"), 0);
}

}  // namespace
}  // namespace game
