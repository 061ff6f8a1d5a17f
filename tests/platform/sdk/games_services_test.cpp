/*
 * Drives the local games services provider through sign-in, score and progress reports, its
 * leaderboard screen and the back key. Requests go in through the provider, sign-in answers come
 * out at its next Update, and the trace in the fixture's sink shows what was asked. Scores live in
 * the runtime's settings store, which separate providers share, so tests that need a fresh start
 * use a board of their own. Reports count only after a sign-in has been answered.
 */
#include "platform/sdk/games_services.h"

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/sdk/local_games_services.h"
#include "platform/sdk/services.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

class GamesServicesTest : public meadow_test::EngineFixture {
 protected:
  // The leaderboard records, as "op" or "op id score".
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (const auto& r : sink.OfKind("leaderboard")) {
      std::string call = r["op"];
      // The score is dumped as JSON, so a whole number appears as plain digits: "reportScore
      // board_a 500".
      if (r.contains("id")) call += " " + r["id"].get<std::string>() + " " + r["score"].dump();
      calls.push_back(call);
    }
    return calls;
  }
  // Signs in and clears the trace.
  void SignIn() {
    // Both calls are needed, since the sign-in takes effect only at the update. Clearing the sink
    // afterwards keeps its records out of what Calls returns to the test.
    games.Authenticate({});
    games.Update();
    sink.records.clear();
  }
  engine::LocalGamesServices games;
};

TEST_F(GamesServicesTest, SignInIsAnsweredAtTheNextUpdateAndTraced) {
  for (bool online : {true, false}) {
    SCOPED_TRACE(online);
    // A new provider for each round starts signed out, while the sink is shared, so the trace
    // checked at the end holds both rounds in order.
    engine::LocalGamesServices provider;
    provider.SetOnline(online);
    std::vector<bool> answers;
    provider.Authenticate([&](bool success) { answers.push_back(success); });
    EXPECT_TRUE(answers.empty());
    provider.Update();
    EXPECT_EQ(answers, std::vector<bool>{online});
    EXPECT_EQ(provider.isSignedIn(), online);
    // An answer is given once: a further update must not call it again.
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
    // Asked for while the first answer is being delivered, this request must stay queued. Were it
    // answered in the same update, the count would already be 2 after the first one.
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
  // A lower score is still traced, but leaves the best at 500.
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

// SignIn is not called here, so the three requests reach the trace yet change neither score,
// progress nor view count.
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
  // Above 100 the value is cut to 100; the 20 before it was ignored because 40 was already
  // reached.
  games.ReportProgress("ach_a", 250.0);
  EXPECT_EQ(games.progress("ach_a"), 100.0);
}

// The last object made with that name, shown or hidden.
engine::GameObject& Named(engine::Scene& scene, const std::string& name) {
  // The loop runs to the end instead of stopping at the first match, because several providers in
  // one scene can make screens with the same object names. The name must exist, as the result is
  // dereferenced.
  engine::GameObject* found = nullptr;
  for (const auto& object : scene.objects())
    if (object->name() == name) found = object.get();
  return *found;
}

// The screen's rows as "rank value label note", the marked one's note shown.
std::vector<std::string> ScreenRows(engine::Scene& scene) {
  std::vector<std::string> rows;
  for (int i = 0; i < engine::GamesServicesScreen::kRows; ++i) {
    const std::string row =
        std::string(engine::GamesServicesScreen::kName) + ":row" + std::to_string(i);
    // Hidden rows are left out, so the result's length is the number of scores on show.
    if (!Named(scene, row).activeInHierarchy()) continue;
    const auto cell = [&](const char* part) {
      return Named(scene, row + ":" + part).GetComponent<engine::Text>()->text;
    };
    // An unmarked row has an empty note and so ends in a space, as in "2 700 2026-12-24 ", which
    // the expected rows repeat.
    const std::string text =
        cell("rank") + " " + cell("value") + " " + cell("label") + " " + cell("note");
    rows.push_back(text);
  }
  return rows;
}

TEST_F(GamesServicesTest, KeepsTheTenBestScoresReceivedAndMarksTheBest) {
  struct Case {
    const char* name;
    std::vector<long long> reports;
    std::vector<std::string> rows;
  };
  std::vector<long long> twelve;
  // Scores rise from 100 to 1200, so 1100 and 1200 push out 100 and 200. The 50 added last is
  // below the lowest kept, 300, and is dropped.
  for (long long s = 100; s <= 1200; s += 100) twelve.push_back(s);
  twelve.push_back(50);
  const std::string day = " 2026-12-24";
  const std::vector<Case> cases = {
      {"best first",
       {500, 900, 700},
       {"1 900" + day + " your best", "2 700" + day + " ", "3 500" + day + " "}},
      {"the same best again", {500, 500}, {"1 500" + day + " your best"}},
      {"ten kept, a lower one dropped",
       twelve,
       {"1 1200" + day + " your best", "2 1100" + day + " ", "3 1000" + day + " ",
        "4 900" + day + " ", "5 800" + day + " ", "6 700" + day + " ", "7 600" + day + " ",
        "8 500" + day + " ", "9 400" + day + " ", "10 300" + day + " "}},
  };
  // The label shown is the date from the app's clock, so the clock is set before any score is
  // reported.
  runtime.app().clock().Set({2026, 12, 24, 9, 30, 0}, runtime.time().realtime());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LocalGamesServices provider;
    provider.Authenticate({});
    provider.Update();
    // Kept scores outlive a provider in the shared store, so a board per case stops one case's
    // scores from showing in the next.
    const std::string board = std::string("board_") + c.name;
    for (long long score : c.reports) provider.ReportScore(board, score);
    provider.ShowLeaderboard(board);
    ASSERT_TRUE(provider.screen().shown());
    EXPECT_EQ(ScreenRows(scene()), c.rows);
    EXPECT_LE(provider.scores(board).size(), engine::LocalGamesServices::kKeptScores);
  }
}

TEST_F(GamesServicesTest, AKeptScoreKeepsTheDateItWasFirstReceived) {
  SignIn();
  runtime.app().clock().Set({2026, 12, 24, 9, 30, 0}, runtime.time().realtime());
  games.ReportScore("board_a", 900);
  runtime.app().clock().Set({2026, 12, 25, 8, 0, 0}, runtime.time().realtime());
  // The same score a day later adds no second entry and does not move the date; only the new 1000
  // is dated the 25th.
  games.ReportScore("board_a", 900);
  games.ReportScore("board_a", 1000);
  using Score = engine::LocalGamesServices::ReceivedScore;
  EXPECT_EQ(games.scores("board_a"),
            (std::vector<Score>{{1000, "2026-12-25"}, {900, "2026-12-24"}}));
  EXPECT_EQ(games.newestScore("board_a"), 1000);
  // JSON cut off in the middle replaces the stored list, and the same provider must read it from
  // the store again.
  runtime.prefs().SetString("gamesServices:scores:board_a", "[{\"score\": ");
  EXPECT_TRUE(games.scores("board_a").empty()) << "a damaged list reads as none";
}

// While the provider's screen is up the back key is its own: it closes the screen and the game
// does not see the press; otherwise the key is left to the game.
TEST_F(GamesServicesTest, TheBackKeyClosesTheScreenAndIsTakenFromTheGame) {
  SignIn();
  for (bool open : {true, false}) {
    SCOPED_TRACE(open);
    // The second round opens nothing: the screen was closed by the first, so this time the press
    // must still be there for the game.
    if (open) games.ShowLeaderboard("board_a");
    // A new frame begins before the press, so that GetKeyDown tells of this round's press and not
    // the last one's.
    runtime.input().BeginFrame();
    runtime.input().PressKey(engine::Key::kBack);
    games.Update();
    EXPECT_FALSE(games.screen().shown());
    EXPECT_EQ(runtime.input().GetKeyDown(engine::Key::kBack), !open);
  }
}

TEST_F(GamesServicesTest, TheServicePumpDeliversTheAnswers) {
  // This goes through the app's own services instead of the fixture's provider: Services::Update
  // must pass the update on, and engine::Games must then report the sign-in.
  engine::Services& services = runtime.app().services();
  bool answered = false;
  services.games().Authenticate([&](bool) { answered = true; });
  services.Update();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(engine::Games().isSignedIn());
}

}  // namespace
