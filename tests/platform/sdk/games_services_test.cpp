#include "platform/sdk/games_services.h"

#include <string>
#include <vector>

#include "platform/sdk/local_games_services.h"
#include "platform/sdk/services.h"
#include "support/engine_fixture.h"

namespace {

class GamesServicesTest : public meadow_test::EngineFixture {
 protected:
  // The leaderboard records, as "op" or "op id score".
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (const auto& r : sink.OfKind("leaderboard")) {
      std::string call = r["op"];
      if (r.contains("id")) call += " " + r["id"].get<std::string>() + " " + r["score"].dump();
      calls.push_back(call);
    }
    return calls;
  }
  // Signs in and clears the trace.
  void SignIn() {
    games.Authenticate({});
    games.Update();
    sink.records.clear();
  }
  engine::LocalGamesServices games;
};

TEST_F(GamesServicesTest, SignInIsAnsweredAtTheNextUpdateAndTraced) {
  for (bool online : {true, false}) {
    SCOPED_TRACE(online);
    engine::LocalGamesServices provider;
    provider.SetOnline(online);
    std::vector<bool> answers;
    provider.Authenticate([&](bool success) { answers.push_back(success); });
    EXPECT_TRUE(answers.empty());
    provider.Update();
    EXPECT_EQ(answers, std::vector<bool>{online});
    EXPECT_EQ(provider.isSignedIn(), online);
    provider.Update();
    EXPECT_EQ(answers.size(), 1u);
  }
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"authenticate", "signedIn", "authenticate", "signInFailed"}));
}

TEST_F(GamesServicesTest, ASignInAskedForByAnAnswerWaitsForTheNextUpdate) {
  int answers = 0;
  games.Authenticate([&](bool) {
    ++answers;
    games.Authenticate([&](bool) { ++answers; });
  });
  games.Update();
  EXPECT_EQ(answers, 1);
  games.Update();
  EXPECT_EQ(answers, 2);
}

TEST_F(GamesServicesTest, KeepsTheBestScoreOfEachLeaderboardInTheSettingsStore) {
  SignIn();
  games.ReportScore("board_a", 500);
  games.ReportScore("board_a", 300);
  games.ReportScore("board_b", 7000000000LL);  // beyond 32 bits
  EXPECT_EQ(games.bestScore("board_a"), 500);
  EXPECT_EQ(games.bestScore("board_b"), 7000000000LL);
  EXPECT_EQ(runtime.prefs().GetString("gamesServices:best:board_a"), "500");
  engine::LocalGamesServices later;  // another launch reads the same store
  EXPECT_EQ(later.bestScore("board_a"), 500);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"reportScore board_a 500", "reportScore board_a 300",
                                               "reportScore board_b 7000000000"}));
}

TEST_F(GamesServicesTest, ReportsWhileSignedOutAreTracedButDropped) {
  games.ReportScore("board_a", 500);
  games.ReportProgress("ach_a", 100.0);
  games.ShowAchievements();
  EXPECT_EQ(games.bestScore("board_a"), 0);
  EXPECT_EQ(games.progress("ach_a"), 0.0);
  EXPECT_EQ(games.achievementViews(), 0);
  EXPECT_EQ(Calls().size(), 3u);
  EXPECT_TRUE(sink.Logged({"signed out", "dropped"}));
}

TEST_F(GamesServicesTest, ProgressKeepsItsHighestValueWithinAHundred) {
  SignIn();
  games.ReportProgress("ach_a", 40.0);
  games.ReportProgress("ach_a", 20.0);
  EXPECT_EQ(games.progress("ach_a"), 40.0);
  games.ReportProgress("ach_a", 250.0);
  EXPECT_EQ(games.progress("ach_a"), 100.0);
}

TEST_F(GamesServicesTest, TheServicePumpDeliversTheAnswers) {
  engine::Services& services = runtime.app().services();
  bool answered = false;
  services.games().Authenticate([&](bool) { answered = true; });
  services.Update();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(engine::Games().isSignedIn());
}

}  // namespace
