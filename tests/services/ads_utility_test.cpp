#include "services/ads_utility.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/ads_fixture.h"
#include "services/game_config.h"

namespace game {
namespace {

using Strings = std::vector<std::string>;

// Counts the rewards it is given.
class Rewardee : public engine::Behaviour, public RewardedVideoListenrer {
 public:
  void RewardedVideoComplete() override { ++rewards; }
  int rewards = 0;
};

// Lacks the listener interface, so it is a valid caller that cannot be rewarded.
class Bystander : public engine::Behaviour {};

class AdsUtilityTest : public testing::AdsFixture {
 protected:
  Rewardee& MakeRewardee() { return scene().CreateObject("Rewardee").AddComponent<Rewardee>(); }
  // Lets a shown rewarded video play to its end.
  void WatchToTheEnd() { Tick(engine::LocalAdMediation::kRewardedSeconds + 0.1); }
  std::vector<std::string> Urls() const {
    std::vector<std::string> urls;
    for (const auto& r : sink.OfKind("url")) urls.push_back(r["address"].get<std::string>());
    return urls;
  }
};

TEST_F(AdsUtilityTest, EveryThirdShowAdIsTheCrossPromotionWithoutALoad) {
  for (int i = 0; i < 4; ++i) AdsUtility::showAd(1);
  // Calls 1 and 2 each load and show MainMenu. Call 3 shows AppExit in place of the requested
  // placement, with no load before it. Call 4 begins the next round, which is why the counter ends
  // at 1.
  EXPECT_EQ(AdCalls(), (Strings{"loadInterstitial", "showInterstitial MainMenu", "loadInterstitial",
                                "showInterstitial MainMenu", "showInterstitial AppExit",
                                "loadInterstitial", "showInterstitial MainMenu"}));
  EXPECT_TRUE(sink.Logged({"Showing CP"}));
  EXPECT_EQ(AdsUtility::CPCheck, 1);
}

TEST_F(AdsUtilityTest, IndexesWithoutPlacementShowNothingButCount) {
  struct Case {
    std::vector<int> indexes;
    Strings shown;
  };
  // In the first case 11 and 13 show nothing but count as calls 1 and 2, so the third call shows
  // AppExit although its own index has no placement. In the second, 1 shows MainMenu, the first 13
  // is the third call, and 9 is the fifth and shows OnPause.
  const Case cases[] = {
      {{11, 13, 11}, {"AppExit"}},
      {{1, 11, 13, 13, 9}, {"MainMenu", "AppExit", "OnPause"}},
  };
  for (const auto& c : cases) {
    // The counter outlives a case, so it is set back to let each case start at the beginning of a
    // round.
    AdsUtility::CPCheck = 0;
    sink.records.clear();
    for (int index : c.indexes) AdsUtility::showAd(index);
    EXPECT_EQ(Interstitials(), c.shown);
    std::size_t lines = 0;  // one line of the facade per call
    for (const auto& text : sink.LogTexts()) lines += text.starts_with("AdsUtility: Showing");
    EXPECT_EQ(lines, c.indexes.size());
  }
}

TEST_F(AdsUtilityTest, CompletionIsSubscribedOnceAndOneCompletionRewardsOnce) {
  Rewardee& rewardee = MakeRewardee();
  AdsUtility::showRewardedVideo(&rewardee);
  AdsUtility::showRewardedVideo(&rewardee);
  const auto& completed = standIn().events().rewardedCompleted;
  // The handler is static and so is counted under a null owner. A second subscription here would
  // make one completion reward twice.
  EXPECT_EQ(completed.count(nullptr, "internalRewardedComplete"), 1);
  WatchToTheEnd();
  EXPECT_EQ(rewardee.rewards, 1);
  EXPECT_EQ(Count("loadRewarded"), 1);  // the next video is requested after the reward
  // The target stays for later completions, also when the next call names none.
  AdsUtility::showRewardedVideo(nullptr);
  WatchToTheEnd();
  EXPECT_EQ(rewardee.rewards, 2);
}

TEST_F(AdsUtilityTest, MissingRewardTargetIsLoggedAndNotRewarded) {
  struct Case {
    const char* what;
    bool destroyTarget;
    bool listener;
  };
  for (const Case& c : {Case{"not a listener", false, false}, Case{"destroyed", true, true}}) {
    SCOPED_TRACE(c.what);
    sink.records.clear();
    // Made in both cases: once as the target, and once as a listener in the scene that must not be
    // rewarded in the bystander's place.
    Rewardee& rewardee = MakeRewardee();
    engine::Behaviour* caller = &rewardee;
    if (!c.listener) caller = &scene().CreateObject("Bystander").AddComponent<Bystander>();
    AdsUtility::showRewardedVideo(caller);
    // The target goes after the video was started and before it ends, so its absence has to be
    // noticed at completion.
    if (c.destroyTarget) scene().Destroy(rewardee.gameObject());
    WatchToTheEnd();
    EXPECT_TRUE(sink.Logged({"Call Back Object is Null, Cant Reward Users. Needs a Fix in Code."}));
    // The next load follows a reward, so a completion without a target requests none.
    EXPECT_EQ(Count("loadRewarded"), 0);
    // After the destruction the reference may no longer point to a living object, so the counter
    // is read only in the other case.
    if (!c.destroyTarget) {
      EXPECT_EQ(rewardee.rewards, 0);
    }
  }
}

TEST_F(AdsUtilityTest, NoRewardedVideoAsksForOneAndTellsThePlayer) {
  standIn().SetReady(engine::LocalAdMediation::Kind::kRewarded, false);
  Rewardee& rewardee = MakeRewardee();
  AdsUtility::showRewardedVideo(&rewardee);
  // The exact list also proves that no show was tried: the availability check is followed directly
  // by the load.
  EXPECT_EQ(AdCalls(), (Strings{"isRewardedAvailable onReward", "loadRewarded"}));
  ASSERT_EQ(sink.OfKind("toast").size(), 1u);
  EXPECT_EQ(sink.OfKind("toast")[0]["text"], "No Video is Availble, Please Try Later.");
  EXPECT_TRUE(sink.Logged({"NotRewardedVideoAvailable 4"}));
}

TEST_F(AdsUtilityTest, ExitAdShowsTheExitDialogThenTheAppExitInterstitial) {
  AdsUtility::showExitAd();
  EXPECT_EQ(vendor().exitDialogs(), 1);
  EXPECT_TRUE(sink.Logged({GameConfig::Get().vendorUtilityClass, "showExitDialog"}));
  EXPECT_EQ(Interstitials(), Strings{"AppExit"});
}

TEST_F(AdsUtilityTest, EscapesLikeFormDataWithSpacesAsPercentTwenty) {
  // A space becomes %20, and a real plus becomes %2b. Hex digits are lower case. Letters, digits
  // and the marks in the AZaz09 row pass unchanged. Text outside ASCII is escaped byte by byte, so
  // a two-byte UTF-8 letter gives two escapes, such as %c3%bc.
  const std::pair<std::string, std::string> cases[] = {
      {"Please Type Your Feedback Below", "Please%20Type%20Your%20Feedback%20Below"},
      {"a+b c", "a%2bb%20c"},
      {"@&;:<>=?\"'", "%40%26%3b%3a%3c%3e%3d%3f%22%27"},
      {"/\\!#%+$,{}", "%2f%5c%21%23%25%2b%24%2c%7b%7d"},
      {"|^[]`", "%7c%5e%5b%5d%60"},
      {"AZaz09-_.~*()", "AZaz09-_.~*()"},
      {"Gr\xc3\xbc\xc3\x9f", "Gr%c3%bc%c3%9f"},
      {"tab\tnew\nline\x7f", "tab%09new%0aline%7f"},
      {"", ""},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(AdsUtility::MyEscapeURL(text), escaped);
}

TEST_F(AdsUtilityTest, FeedbackMailIsComposedForOnePlainAddress) {
  AdsUtility::sendFeedbackEmail("support@example.org");
  // Only the values of subject and body are escaped, while the address goes in as it is, with a
  // plain @. That is why the address has to be checked before use.
  EXPECT_EQ(Urls(), Strings{"mailto:support@example.org?subject=Issues%20With%3a%20Meadow%20Dash"
                            "%20Platform%3a%20Linux&body=Please%20Type%20Your%20Feedback%20Below"});
}

TEST_F(AdsUtilityTest, FeedbackAddressCannotAddRecipientsOrHeaderFields) {
  // Each entry would alter the mail or is not one complete address: ? and & begin header fields, a
  // comma or semicolon separates recipients, %2c is an escaped comma, and # starts a fragment.
  const char* unsafe[] = {
      "a@example.org?cc=b@example.org",
      "a@example.org&bcc=b@example.org",
      "a@example.org\r\nBcc: b@example.org",
      "a@example.org\nb@example.org",
      "a@example.org,b@example.org",
      "a@example.org;b@example.org",
      "a@example.org%2cb@example.org",
      "a@example.org#x",
      "a b@example.org",
      "a@b@example.org",
      "@example.org",
      "a@",
      "",
  };
  for (const char* address : unsafe) {
    SCOPED_TRACE(address);
    sink.records.clear();
    AdsUtility::sendFeedbackEmail(address);
    EXPECT_TRUE(Urls().empty());
    EXPECT_TRUE(sink.Logged({"refused"}));
  }
  // The counterpart to the refusals: dots, a plus, digits and a hyphen are still accepted.
  EXPECT_TRUE(AdsUtility::IsPlainMailAddress("first.last+games@mail-1.example.org"));
}

TEST_F(AdsUtilityTest, RateAppOpensTheStorePageOfThisGame) {
  const std::string base = GameConfig::Get().storeBaseAddress;
  // The expected address below is built from the same setting, so a wrong base would match itself.
  // This prefix check stops the test first.
  ASSERT_EQ(base.rfind("https://", 0), 0u) << base;
  AdsUtility::openRateApp();
  EXPECT_EQ(Urls(), Strings{base + "/store/apps/details?id=org.meadowdash.game"});
}

// Two launches one after the other: the second starts with CPCheck at 0 and no reward target.
TEST(AdsUtilityLaunch, StateStartsAfreshWithEachLaunch) {
  engine::Log::SetEchoToStderr(false);
  auto launch = [](const std::function<void(engine::Scene&)>& play) {
    // Declared before the runtime, so it is destroyed after the runtime that holds a pointer to
    // it.
    meadow_test::CapturingSink sink;
    engine::Runtime runtime;
    runtime.trace().SetSink(&sink);
    engine::Scene& scene = runtime.LoadScene(std::make_unique<engine::Scene>("launch"));
    scene.CreateObject("OTAdsManager").AddComponent<OTAdsManager>();
    play(scene);
    runtime.LoadScene(std::make_unique<engine::Scene>("unloaded"));
    return sink;
  };
  // Leaves the counter at 1 and a reward target set, the two things that must not reach the second
  // launch.
  launch([](engine::Scene& scene) {
    AdsUtility::showAd(1);
    AdsUtility::showRewardedVideo(&scene.CreateObject("Rewardee").AddComponent<Rewardee>());
  });
  const auto second = launch([](engine::Scene&) {
    AdsUtility::showAd(1);
    AdsUtility::showAd(1);
    AdsUtility::internalRewardedComplete();
  });
  int mainMenu = 0;
  // Records without a placement, such as loads, fall back to an empty text and add nothing.
  for (const auto& r : second.OfKind("ad")) mainMenu += r.value("placement", "") == "MainMenu";
  // With a counter carried over at 1, the second call would be the third of a round and show
  // AppExit, leaving only one MainMenu.
  EXPECT_EQ(mainMenu, 2);
  EXPECT_TRUE(second.Logged({"Call Back Object is Null"}));
  engine::Log::SetEchoToStderr(true);
}

}  // namespace
}  // namespace game
