// The leaderboard facade: sign-in at start, the best score posted at every game over.
#include "services/google_game_center.h"

#include "platform/sdk/local_games_services.h"
#include "platform/sdk/services.h"
#include "progress/score_manager.h"
#include "run/timer.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

using testing::GameSceneTest;

// Tests read the leaderboard traffic out of the captured trace. A test takes the size of
// sink_.records as a mark, acts, and then asks Calls for what came after it. The base SetUp has
// already loaded the scene and run one frame, so a test that calls no Launch starts from that
// launch.
class GoogleGameCenterTest : public GameSceneTest {
 protected:
  // A new launch whose games services sign in, or fail to, from the start.
  void Launch(bool online) {
    // The old runtime has to go before the next is made, as only one may exist at a time. Clearing
    // the records after the reset also drops whatever its teardown wrote, so marks and counts
    // begin at zero for the new launch. The online state is set before the scene loads, so that
    // the first sign-in already meets it.
    runtime_.reset();
    sink_.records.clear();
    runtime_ = std::make_unique<engine::Runtime>(7);
    runtime_->trace().SetSink(&sink_);
    games().SetOnline(online);
    runtime_->LoadScene(BuildGameScene());
    Frames(2);
  }
  engine::LocalGamesServices& games() { return *runtime_->app().services().gamesStandIn(); }
  // The leaderboard records since mark, as "op" or "op id score".
  std::vector<std::string> Calls(std::size_t mark = 0) {
    std::vector<std::string> calls;
    for (std::size_t i = mark; i < sink_.records.size(); ++i) {
      const engine::Json& r = sink_.records[i];
      // The mark counts records of every kind, not leaderboard records alone, so other kinds are
      // skipped here rather than left out of the index.
      if (r["kind"] != "leaderboard") continue;
      std::string call = r["op"];
      if (r.contains("id")) call += " " + r["id"].get<std::string>();
      // dump() writes the number as JSON text, which keeps the decimal of a floating-point value:
      // a progress of 100.0 gives "100.0", while an integer score has no decimal point.
      if (r.contains("score")) call += " " + r["score"].dump();
      calls.push_back(call);
    }
    return calls;
  }
  // The whole text must match, unlike CapturingSink::Logged, which looks for pieces within a text.
  bool Logged(const std::string& text) {
    for (const auto& r : sink_.OfKind("log"))
      if (r["text"] == text) return true;
    return false;
  }
  // StartRun has already passed the loading wait, so the seconds count from the start of the
  // countdown. No frame runs after GameOver: a caller sees just what that call did at once, and
  // must run a frame to see a later answer.
  void PlayAndDie(double seconds) {
    StartRun();
    Seconds(seconds);
    gm().GameOver();
  }
  // The best is read at the moment of the call, so this has to be called after the game over whose
  // report it describes.
  std::string Report() { return "reportScore MDLB_best_score_01 " + std::to_string(StoredBest()); }
  int StoredBest() { return runtime_->prefs().GetInt("BestDistance"); }
};

TEST_F(GoogleGameCenterTest, SignsInOnItsFirstFrame) {
  EXPECT_EQ(Calls(), (std::vector<std::string>{"authenticate", "signedIn"}));
  EXPECT_TRUE(Logged("Building Player...."));
  EXPECT_TRUE(Logged("Trying to SignIn..."));
  EXPECT_TRUE(Logged("Signed In..."));
  EXPECT_TRUE(GoogleGameCenter::isSignedIn());
}

TEST_F(GoogleGameCenterTest, EveryGameOverPostsTheStoredBestEvenWhenUnchanged) {
  PlayAndDie(8.0);
  // Kept from the first game over. Had the one-second second run changed the stored best, its
  // report would differ from this text and the comparison below would fail.
  const std::string first = Report();
  gm().RestartCallBackAfterLoading();
  Seconds(1.0);
  gm().GameOver();  // a shorter run: the best stays
  EXPECT_EQ(Calls(), (std::vector<std::string>{"authenticate", "signedIn", first, first}));
  EXPECT_EQ(games().bestScore("MDLB_best_score_01"), StoredBest());
}

TEST_F(GoogleGameCenterTest, GameOverWhileSignedOutPostsOnlyAfterASuccessfulSignIn) {
  // Both passes launch signed out; the flag decides only whether the second attempt, made by the
  // game over, succeeds.
  for (bool signInWorks : {true, false}) {
    SCOPED_TRACE(signInWorks);
    Launch(false);
    EXPECT_TRUE(Logged("Failed to In..."));
    EXPECT_FALSE(GoogleGameCenter::isSignedIn());
    games().SetOnline(signInWorks);
    // The mark comes after the launch, so its own failed sign-in is not counted among the calls of
    // the game over.
    const std::size_t mark = sink_.records.size();
    PlayAndDie(3.0);
    EXPECT_EQ(Calls(mark), std::vector<std::string>{"authenticate"});
    Frames(1);  // the answer comes a frame later
    std::vector<std::string> expected = {"authenticate"};
    if (signInWorks) {
      // The score follows the sign-in without another game over, so the report was held back until
      // the answer came.
      expected.insert(expected.end(), {"signedIn", Report()});
    } else {
      expected.push_back("signInFailed");
    }
    EXPECT_EQ(Calls(mark), expected);
    EXPECT_EQ(games().bestScore("MDLB_best_score_01"), signInWorks ? StoredBest() : 0);
  }
}

// Signed out, the control first asks for a sign-in; only once signed in does the provider
// show its leaderboard.
TEST_F(GoogleGameCenterTest, LeaderboardControlSignsInFirstThenOpensTheProvidersLeaderboard) {
  Launch(false);
  // The first half stays offline: the control's request fails and no screen may appear.
  const std::size_t mark = sink_.records.size();
  Timer::time->LeaderBoardCallBack();
  Frames(1);
  EXPECT_EQ(Calls(mark), (std::vector<std::string>{"authenticate", "signInFailed"}));
  EXPECT_FALSE(games().screen().shown());
  games().SetOnline(true);
  GoogleGameCenter::beginSignIn();
  Frames(1);
  // Marked once the sign-in has been answered, so the list below must hold the show call alone. A
  // repeated "authenticate" from the control would fail the test.
  const std::size_t signedIn = sink_.records.size();
  Timer::time->LeaderBoardCallBack();
  Frames(1);
  EXPECT_EQ(Calls(signedIn), (std::vector<std::string>{"showLeaderboard MDLB_best_score_01"}));
  EXPECT_TRUE(games().screen().shown());
}

TEST_F(GoogleGameCenterTest, AchievementsAreReportedInFullAndTheViewOpens) {
  // Relies on the sign-in done during SetUp. No frame runs between the two calls and the check, so
  // both must reach the services at once and in this order.
  const std::size_t mark = sink_.records.size();
  GoogleGameCenter::unlockAchievement("MDACH_first_run_01");
  GoogleGameCenter::showAcievements();
  EXPECT_EQ(Calls(mark), (std::vector<std::string>{"reportProgress MDACH_first_run_01 100.0",
                                                   "showAchievements"}));
  EXPECT_EQ(games().progress("MDACH_first_run_01"), 100.0);
  EXPECT_EQ(games().achievementViews(), 1);
}

TEST_F(GoogleGameCenterTest, TopScoreRecordKeepsItsDefaults) {
  EXPECT_FALSE(GoogleGameCenter::topScoreInfo);
  GoogleGameCenter::getTopScore("MDLB_best_score_01");
  ASSERT_TRUE(GoogleGameCenter::topScoreInfo);
  EXPECT_EQ(GoogleGameCenter::topScoreInfo->name, "Dav");
  EXPECT_EQ(GoogleGameCenter::topScoreInfo->score, 100);
  // The record is reached through the class, not through an object, and both launches share one
  // process. The check therefore shows that a new launch clears it.
  Launch(true);
  EXPECT_FALSE(GoogleGameCenter::topScoreInfo);  // it lives for one launch
}

TEST_F(GoogleGameCenterTest, SecondObjectDestroysItselfAndInstanceStaysTheFirst) {
  GoogleGameCenter* first = GoogleGameCenter::Instance();
  ASSERT_NE(first, nullptr);
  // An ObjectRef tests false once its object is destroyed, so it can still be asked after the
  // frame in which the second object goes.
  engine::ObjectRef second = &runtime_->scene()->CreateObject("SecondCenter");
  second->AddComponent<GoogleGameCenter>();
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(GoogleGameCenter::Instance(), first);
}

}  // namespace
}  // namespace game
