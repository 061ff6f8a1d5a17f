#include "services/consent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/services.h"
#include "services/ads_fixture.h"
#include "support/https_test_server.h"

namespace game::testing {
namespace {

// The consent screen with its three hidden buttons and its two texts.
class ConsentTest : public AdsFixture {
 protected:
  ConsentTest() { MakeScreen(); }

  // A new screen, hidden; the old one, if any, stays hidden.
  void MakeScreen() {
    screen = &scene().CreateObject("ConsentScreen");
    screen->SetActive(false);  // shown by each test once its settings are in place
    consent = &screen->AddComponent<Consent>();
    consent->privacyLink = "https://www.example.org/privacy";
    for (auto* field :
         {&consent->AcceptButton, &consent->DeclineButton, &consent->PrivacyPolicyButton}) {
      *field = &scene().CreateObject("button", screen);
      (*field)->SetActive(false);
    }
    consent->mText = &scene().CreateObject("mText", screen).AddComponent<engine::Text>();
    consent->Heading = &scene().CreateObject("Heading", screen).AddComponent<engine::Text>();
    Consent::firstRunOnly = true;
  }

  void Open() {
    screen->SetActive(true);
    Frames(1);
  }
  bool ButtonsShown() const {
    return consent->AcceptButton->activeSelf() && consent->DeclineButton->activeSelf() &&
           consent->PrivacyPolicyButton->activeSelf();
  }
  // Frames go on while the request runs; bounded by the request's own time-out.
  int FramesUntilButtons() {
    int frames = 0;
    for (; frames < 2000 && !ButtonsShown(); ++frames) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return frames;
  }

  engine::GameObject* screen = nullptr;
  Consent* consent = nullptr;
};

TEST_F(ConsentTest, WithoutANetworkTheBuiltInNoticeShowsAtOnceAndNoAdCallHappens) {
  runtime.app().SetNetworkReachable(false);
  Open();
  EXPECT_EQ(consent->Heading->text, "Consent Required!");
  EXPECT_EQ(consent->mText->text, Consent::kBuiltInNotice);
  EXPECT_TRUE(ButtonsShown());
  EXPECT_EQ(consent->appPackage, runtime.app().identifier());
  EXPECT_TRUE(AdCalls().empty());
  EXPECT_TRUE(sink.Logged({"Consent Value is 0"}));
}

struct Answer {
  const char* operation;
  int stored;
  bool consent;
  const char* logged;
};

TEST_F(ConsentTest, EachAnswerIsStoredAndStartsTheSdkForIt) {
  for (const Answer& a : {Answer{"ConsentAccepted", 2, true, "Status is True"},
                          Answer{"ConsentDeclined", 1, false, "Status is False"}}) {
    SCOPED_TRACE(a.operation);
    Open();
    sink.records.clear();
    consent->CallOperation(a.operation);
    EXPECT_EQ(runtime.prefs().GetInt("ConsentValue"), a.stored);
    EXPECT_FALSE(screen->activeSelf());
    const auto ads = sink.OfKind("ad");
    ASSERT_EQ(AdCalls(), (std::vector<std::string>{"init", "loadRewarded", "loadInterstitial"}));
    EXPECT_EQ(ads[0]["consent"], a.consent);
    EXPECT_TRUE(sink.Logged({a.logged}));
    EXPECT_TRUE(sink.Logged({"Init with Value: " + std::to_string(a.stored)}));
  }
  // One more success handler per answer, each asking for a rewarded video.
  EXPECT_EQ(engine::Ads().events().initialised.count(consent, "OnInitialised"), 2);
}

TEST_F(ConsentTest, AStoredAcceptanceHidesTheScreenAndADeclineAsksAgainWithoutStartingTheSdk) {
  runtime.prefs().SetInt("ConsentValue", 2);
  Open();
  EXPECT_FALSE(screen->activeSelf());
  ASSERT_FALSE(AdCalls().empty());
  EXPECT_EQ(sink.OfKind("ad")[0]["consent"], true);

  sink.records.clear();
  runtime.prefs().SetInt("ConsentValue", 1);
  Consent::firstRunOnly = false;  // a later start in the same launch
  Open();
  EXPECT_TRUE(ButtonsShown());
  EXPECT_TRUE(AdCalls().empty());
}

// Over the network the notice comes from a local https server with a certificate trusted for
// this test only; what it sends decides whether the fetched text or the built-in one shows.
class ConsentFetchTest : public ConsentTest {
 protected:
  static void SetUpTestSuite() { server = new meadow_test::HttpsTestServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (!server->running()) GTEST_SKIP() << "no local https server (openssl and python3 needed)";
    runtime.app().SetNetworkReachable(true);
    runtime.app().textLimits().caFile = server->certificate();
    runtime.app().textLimits().totalTimeoutMs = 1500;
  }
  static meadow_test::HttpsTestServer* server;
};
meadow_test::HttpsTestServer* ConsentFetchTest::server = nullptr;

struct Served {
  std::string path;
  bool fetchedShows;
  bool fetchError;
};

TEST_F(ConsentFetchTest, TheFetchedPlainTextShowsAndAnythingElseLeavesTheBuiltInNotice) {
  const std::vector<Served> cases = {
      {"/plain", true, false},   {"/div", false, false},   {"/huge", false, true},
      {"/empty", false, false},  {"/blank", false, false}, {"/binary", false, true},
      {"/to-http", false, true}, {"/slow", false, true},
  };
  for (const Served& c : cases) {
    SCOPED_TRACE(c.path);
    MakeScreen();
    consent->privacyTextLink = server->Address(c.path);
    sink.records.clear();
    Open();
    EXPECT_FALSE(ButtonsShown());  // the frame did not wait for the answer
    EXPECT_GT(FramesUntilButtons(), 0);
    ASSERT_TRUE(ButtonsShown());
    if (c.fetchedShows) {
      EXPECT_EQ(consent->mText->text.rfind("Plain notice", 0), 0u);
    } else {
      EXPECT_EQ(consent->mText->text, Consent::kBuiltInNotice);
    }
    EXPECT_EQ(sink.Logged({"There was"}), c.fetchError);
  }
}

// An accepted player opening the screen from the menu with the network on: the fetch it
// starts goes on to the end, and the screen stays up with the fetched notice and its answers.
TEST_F(ConsentFetchTest, OpenedFromTheMenuByAnAcceptedPlayerTheScreenStaysForTheFetchedNotice) {
  runtime.prefs().SetInt("ConsentValue", 2);
  consent->privacyTextLink = server->Address("/plain");
  consent->OpenFromMenu();
  Frames(1);
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_GT(FramesUntilButtons(), 0);
  ASSERT_TRUE(ButtonsShown());
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_EQ(consent->mText->text.rfind("Plain notice", 0), 0u);
  EXPECT_TRUE(AdCalls().empty());  // nothing answered yet
}

TEST(ConsentWebPage, AnyOfTheFourWordsMarksAWebPageEvenInsideAWord) {
  struct Case {
    const char* text;
    bool page;
  };
  for (const Case c : {Case{"We track how you play.", false}, Case{"<div>x</div>", true},
                       Case{"Today's headline", true}, Case{"an element of fun", true},
                       Case{"a scripted event", true}, Case{"HEAD and DIV", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LooksLikeWebPage(c.text), c.page);
  }
}

}  // namespace
}  // namespace game::testing
