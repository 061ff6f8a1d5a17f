#include "platform/sdk/local_ad_mediation.h"

#include <string>
#include <vector>

#include "platform/sdk/service_pump.h"
#include "platform/sdk/services.h"
#include "support/engine_fixture.h"

namespace {

using engine::AdEvents;
using engine::LocalAdMediation;
using Kind = LocalAdMediation::Kind;

// The stand-in of the launch, pumped by the scene, with a log of the events it raises.
class LocalAdMediationTest : public meadow_test::EngineFixture {
 protected:
  LocalAdMediationTest() {
    scene().CreateObject("ServicePump").AddComponent<engine::ServicePump>();
    // Pointers to members let one loop subscribe to all these fields; the text beside each is both
    // the subscription's name and what is recorded.
    const std::pair<engine::AdEvent AdEvents::*, const char*> watched[] = {
        {&AdEvents::initialised, "initialised"},
        {&AdEvents::interstitialClosed, "interstitialClosed"},
        {&AdEvents::rewardedShown, "rewardedShown"},
        {&AdEvents::rewardedFailedToShow, "rewardedFailedToShow"},
        {&AdEvents::rewardedLoaded, "rewardedLoaded"},
        {&AdEvents::rewardedFailedToLoad, "rewardedFailedToLoad"},
        {&AdEvents::rewardedCompleted, "rewardedCompleted"},
        {&AdEvents::rewardedClosed, "rewardedClosed"},
        {&AdEvents::bannerShown, "bannerShown"},
        {&AdEvents::nativeShown, "nativeShown"},
        {&AdEvents::nativeFailedToShow, "nativeFailedToShow"},
    };
    for (const auto& [event, name] : watched) {
      (ads().events().*event).Add(this, name, [this, name = std::string(name)] {
        raised.push_back(name);
      });
    }
  }
  LocalAdMediation& ads() { return *runtime.app().services().adStandIn(); }

  std::vector<std::string> raised;
};

TEST_F(LocalAdMediationTest, ShownInterstitialClosesAfterAShortRealTimeAndRaisesClosed) {
  time().SetTimeScale(0.0f);  // real time runs on
  ads().ShowInterstitial("MainMenu");
  EXPECT_EQ(ads().screen().interstitial, "MainMenu");
  ads().ShowInterstitial("OnPause");  // one at a time
  EXPECT_EQ(ads().screen().interstitial, "MainMenu");
  // Stops 0.1 s short of the closing time; the next tick of 0.2 s ends 0.1 s past it, so the close
  // has to fall between the two.
  Tick(LocalAdMediation::kInterstitialSeconds - 0.1);
  EXPECT_TRUE(raised.empty());
  Tick(0.2);
  EXPECT_EQ(raised, std::vector<std::string>{"interstitialClosed"});
  EXPECT_TRUE(ads().screen().interstitial.empty());
}

TEST_F(LocalAdMediationTest, ClosingTheInterstitialEndsItAtOnceAndRaisesClosedOnce) {
  time().SetTimeScale(0.0f);
  EXPECT_FALSE(ads().CloseInterstitialNow());  // nothing on screen
  ads().ShowInterstitial("OnPause");
  Tick(0.2);
  EXPECT_TRUE(ads().CloseInterstitialNow());
  // With a frame run before the check, it does not matter whether the event is raised inside the
  // call or by the next pump.
  Frames(1);
  EXPECT_EQ(raised, std::vector<std::string>{"interstitialClosed"});
  EXPECT_TRUE(ads().screen().interstitial.empty());
  EXPECT_FALSE(ads().CloseInterstitialNow());
  Tick(LocalAdMediation::kInterstitialSeconds);  // its own timer has nothing left to close
  EXPECT_EQ(raised.size(), 1u);
  ads().ShowInterstitial("OnFailure");  // the next one is shown again
  EXPECT_EQ(ads().screen().interstitial, "OnFailure");
}

// The video closes before its reward is paid, and the game's play time stands while it plays.
TEST_F(LocalAdMediationTest, RewardedVideoIsShownThenClosesAndCompletesSecondsLater) {
  ads().ShowRewardedVideo("Default");
  Frames(1);
  EXPECT_EQ(raised, std::vector<std::string>{"rewardedShown"});
  EXPECT_EQ(ads().screen().rewarded, "Default");
  EXPECT_TRUE(time().covered());
  // Taken once the video already covers the game, so the equality below fails if play time moves
  // at all during the video.
  const double played = time().time();
  Tick(LocalAdMediation::kRewardedSeconds - 0.1);
  EXPECT_EQ(raised.size(), 1u);
  EXPECT_DOUBLE_EQ(time().time(), played);
  Tick(0.2);
  EXPECT_EQ(raised,
            (std::vector<std::string>{"rewardedShown", "rewardedClosed", "rewardedCompleted"}));
  EXPECT_TRUE(ads().screen().rewarded.empty());
  EXPECT_FALSE(time().covered());
  Tick(0.5);
  EXPECT_GT(time().time(), played);
}

TEST_F(LocalAdMediationTest, WhatIsReadyFollowsTheHarnessAndLoadsDoNotChangeIt) {
  struct Case {
    bool ready;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {true, {"rewardedLoaded", "rewardedShown"}},
      {false, {"rewardedFailedToLoad", "rewardedFailedToShow"}},
  };
  for (const Case& c : cases) {
    // Drops what the previous case raised while its video ran out.
    raised.clear();
    ads().SetReady(Kind::kInterstitial, c.ready);
    ads().SetReady(Kind::kRewarded, c.ready);
    ads().LoadInterstitial();
    ads().ShowInterstitial("OnFailure");
    EXPECT_EQ(ads().screen().interstitial.empty(), !c.ready);
    ads().LoadRewardedVideo();
    EXPECT_EQ(ads().IsRewardedVideoAvailable("onReward"), c.ready);
    ads().ShowRewardedVideo("Default");
    Frames(1);
    EXPECT_EQ(raised, c.events);
    // Lets the ads of the ready case run out. An interstitial still on screen would fail the
    // emptiness check of the case after it.
    Tick(LocalAdMediation::kRewardedSeconds + 0.1);
  }
}

TEST_F(LocalAdMediationTest, EveryCallIsTracedWithItsPlacementConsentOrHandle) {
  // Creating a banner leaves no "ad" record: the expected list starts with "init", and this first
  // banner has handle 1.
  const engine::BannerHandle banner = ads().CreateBanner();
  engine::GameObject& host = scene().CreateObject("nativeHost");
  ads().Initialize(false);
  ads().ShowBanner(banner, "MainMenu");
  ads().HideBanner(banner);
  ads().ShowNativeAd(&host, "Gameplay");
  // Traced just like the call with a host; the missing host shows only in the events, as
  // nativeFailedToShow.
  ads().ShowNativeAd(nullptr, "Gameplay");
  ads().HideNativeAd();
  std::vector<std::string> records;
  for (const auto& r : sink.OfKind("ad")) {
    std::string fields;
    // Time, frame and kind are left out, so that the expected text depends on the call alone. Each
    // remaining field is followed by a space, hence the trailing one in the strings below.
    for (const auto& [key, value] : r.items()) {
      if (key != "t" && key != "frame" && key != "kind") fields += key + "=" + value.dump() + " ";
    }
    records.push_back(fields);
  }
  EXPECT_EQ(records, (std::vector<std::string>{
                         "op=\"init\" consent=false ",
                         "op=\"showBanner\" placement=\"MainMenu\" handle=1 ",
                         "op=\"hideBanner\" handle=1 ",
                         "op=\"showNative\" placement=\"Gameplay\" ",
                         "op=\"showNative\" placement=\"Gameplay\" ",
                         "op=\"hideNative\" ",
                     }));
  EXPECT_TRUE(ads().initialised());
  Frames(1);
  EXPECT_EQ(raised, (std::vector<std::string>{"initialised", "bannerShown", "nativeShown",
                                              "nativeFailedToShow"}));
}

TEST(AdEvent, RemoveTakesOneSubscriptionAndAHandlerAddedDuringARaiseWaitsForTheNext) {
  engine::AdEvent event;
  int calls = 0;
  // Its address is the key of the subscriptions; the value is never read.
  const int owner = 0;
  event.Add(&owner, "count", [&] { ++calls; });
  event.Add(&owner, "count", [&] { ++calls; });
  event.Remove(&owner, "count");
  EXPECT_EQ(event.count(&owner, "count"), 1);
  // The first raise runs "count" once (1) and adds a "late" that has to wait. The second runs
  // "count" again (2) and that one "late" (102), while the "late" it adds waits in turn; if it ran
  // at once, the result would be 202.
  event.Add(&owner, "adder", [&] { event.Add(&owner, "late", [&] { calls += 100; }); });
  event.Raise();
  EXPECT_EQ(calls, 1);
  event.Raise();
  EXPECT_EQ(calls, 102);
  event.RemoveAll(&owner);
  EXPECT_EQ(event.size(), 0u);
}

}  // namespace
