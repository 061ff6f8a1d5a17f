// The menu's Leaderboard button as a player meets it: the provider's screen over everything,
// the local best scores best first with the best marked, closed by Back or the back key,
// and no touch reaching the menu under it.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/sdk/games_services_screen.h"
#include "platform/sdk/local_games_services.h"
#include "platform/sdk/services.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "support/game_scene_fixture.h"

namespace game {
namespace {

using engine::GamesServicesScreen;

constexpr const char* kBoard = "MDLB_best_score_01";

class LeaderboardScreenTest : public testing::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    runtime_->app().clock().Set({2026, 12, 24, 9, 30, 0}, runtime_->time().realtime());
    Frames(2);  // signed in
  }
  engine::LocalGamesServices& games() { return *runtime_->app().services().gamesStandIn(); }
  // The screen's object of that name, shown or hidden.
  engine::GameObject& Part(const std::string& suffix) {
    const std::string name = std::string(GamesServicesScreen::kName) + ":" + suffix;
    for (const auto& object : runtime_->scene()->objects())
      if (object->name() == name) return *object;
    throw std::runtime_error("no " + name);
  }
  std::string Cell(int row, const char* part) {
    return Part("row" + std::to_string(row) + ":" + part).GetComponent<engine::Text>()->text;
  }
  bool RowShown(int row) { return Part("row" + std::to_string(row)).activeInHierarchy(); }
  // The shown panels of a snapshot taken now, bottom first.
  std::vector<std::string> Panels() {
    PlayScript("snapshot");
    return sink_.OfKind("snapshot").back()["panels"].get<std::vector<std::string>>();
  }
  bool ScreenUp() { return games().screen().shown(); }
};

TEST_F(LeaderboardScreenTest, OpensOnTopWithTheScoresBestFirstAndTheBestMarked) {
  for (long long score : {500LL, 900LL, 700LL}) games().ReportScore(kBoard, score);
  PlayScript("tap ui:Leaderboard\nframes 2");
  ASSERT_TRUE(ScreenUp());
  EXPECT_EQ(Panels().back(), GamesServicesScreen::kName);
  const std::vector<std::vector<std::string>> rows = {
      {"1", "900", "2026-12-24", "your best"},
      {"2", "700", "2026-12-24", ""},
      {"3", "500", "2026-12-24", ""},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((std::vector<std::string>{Cell(i, "rank"), Cell(i, "value"), Cell(i, "label"),
                                        Cell(i, "note")}),
              rows[static_cast<std::size_t>(i)]);
  }
  EXPECT_FALSE(RowShown(3));
}

TEST_F(LeaderboardScreenTest, WithNoScoresItSaysSoAndShowsNoRow) {
  PlayScript("tap ui:Leaderboard\nframes 2");
  ASSERT_TRUE(ScreenUp());
  EXPECT_FALSE(RowShown(0));
  const std::string empty = std::string(GamesServicesScreen::kName) + ":empty";
  EXPECT_EQ(
      runtime_->scene()->Find(empty)->GetComponent<engine::Text>()->text.rfind("No scores", 0), 0u);
}

// Each way out: the screen's Back button, or the back key (Escape in the window), which the
// menu under it must not also take as a request to quit.
TEST_F(LeaderboardScreenTest, BackButtonOrBackKeyClosesItAndOnlyIt) {
  const std::vector<std::string> closers = {"tap gamesServicesScreen:Back", "key back"};
  for (const std::string& closer : closers) {
    SCOPED_TRACE(closer);
    PlayScript("tap ui:Leaderboard\nframes 2");
    ASSERT_TRUE(ScreenUp());
    PlayScript(closer + "\nframes 2");
    EXPECT_FALSE(ScreenUp());
    PlayScript("wait 3");  // the quit question would follow the back key within this
    const std::vector<std::string> panels = Panels();
    EXPECT_EQ(std::count(panels.begin(), panels.end(), "_MainMenu"), 1);
    EXPECT_TRUE(gm().mainMenuCanvas->interactable);
    EXPECT_EQ(panels.back(), "_MainMenu");
  }
}

TEST_F(LeaderboardScreenTest, ATapOnTheMenuUnderItReachesNothing) {
  PlayScript("tap ui:Leaderboard\nframes 2");
  ASSERT_TRUE(ScreenUp());
  const std::size_t mark = sink_.records.size();
  PlayScript("tap ui:Play\nframes 3\ntap ui:Leaderboard\nframes 3");
  EXPECT_TRUE(ScreenUp());
  EXPECT_EQ(timeScale(), 1.0f) << "Play started nothing";
  EXPECT_TRUE(sink_.OfKind("panel", mark).empty());
  EXPECT_EQ(sink_.Count("leaderboard", "op", "showLeaderboard"), 1);
}

}  // namespace
}  // namespace game
